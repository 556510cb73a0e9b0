#pragma once

#include <cstdint>
#include <string>

// The program's own version information and texts built from it.
namespace utils {

struct AppDetails {
  std::uint16_t versionMajor = 0;
  std::uint16_t versionMinor = 0;
  std::uint16_t versionRevision = 0;
  std::uint16_t versionBuild = 0;
  std::string cpuName;  // the processor family the program was built for, upper case
  std::uint16_t bitness = 0;
  std::string productName;
  std::string comments;
  std::string companyName;
  std::string fileDescription;
  std::string legalCopyright;
  std::string legalTrademarks;
  std::string productVersion;
};

// The version information of the program's bundle (ProgramInfoPlistPath).
bool ReadProgramVersionInfo(AppDetails& details);

// Reads version information from an Info.plist: the four numbers from CFBundleVersion
// ("1.2.3.4"; missing or unreadable parts count 0), each text from the key of the field's name
// ("ProductName", "Comments", "CompanyName", "FileDescription", "LegalCopyright",
// "LegalTrademarks", "ProductVersion"). Without a readable CFBundleVersion the numbers are 0
// and every text is empty, and the answer is false. cpuName and bitness always describe this
// build.
bool ReadVersionInfoFromPlist(const std::string& plistPath, AppDetails& details);

// "major.minor.revision", with " (Build n)" appended when asked.
std::string ProgramVersionText(const AppDetails& details, bool withBuild);

// "<product> v1.2.3[ build 4]<suffix> (c) <years> <company>": "No Productname " when the
// product name is empty; the years as "first-last", or one year when they are equal; the
// company part left out when there is none.
std::string GetAboutText(const AppDetails& details, bool withBuild, const std::string& suffix,
                         int firstYear, int lastYear);

// The processor family of this build ("ARM", "x86"), with " (64 bits)" when asked, then
// " application".
std::string ProcessorDescription(bool withBits);

}  // namespace utils
