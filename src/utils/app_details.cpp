/*
 * Fills an AppDetails from a bundle's property list and formats version, about and processor texts
 * from it. ReadVersionInfoFromPlist resets the record, sets this build's processor name and
 * bitness, parses CFBundleVersion through ParseVersionNumbers and then reads each text key in
 * turn. The formatting functions only read the record.
 */
#include "utils/app_details.h"

#include <charconv>
#include <string_view>

#include "utils/plist_text.h"
#include "utils/program_bundle.h"

namespace utils {
namespace {

#if defined(__aarch64__)
constexpr const char* kBuildCpuName = "AARCH64";
constexpr const char* kBuildProcessorFamily = "ARM";
#elif defined(__arm__)
constexpr const char* kBuildCpuName = "ARM";
constexpr const char* kBuildProcessorFamily = "ARM";
#elif defined(__x86_64__)
constexpr const char* kBuildCpuName = "X86_64";
constexpr const char* kBuildProcessorFamily = "x86";
#elif defined(__i386__)
constexpr const char* kBuildCpuName = "I386";
constexpr const char* kBuildProcessorFamily = "x86";
#else
constexpr const char* kBuildCpuName = "UNKNOWN";
constexpr const char* kBuildProcessorFamily = "Unknown";
#endif

// Pointer width in bits: 64 on a 64-bit build, 32 on a 32-bit one.
constexpr std::uint16_t kBuildBitness = sizeof(void*) * 8;

// The four dot-separated numbers of a version text; a part that is no 16-bit number counts 0.
void ParseVersionNumbers(std::string_view text, AppDetails& details) {
  std::uint16_t* parts[] = {&details.versionMajor, &details.versionMinor, &details.versionRevision,
                            &details.versionBuild};
  for (std::uint16_t* part : parts) {
    const size_t dot = text.find('.');
    const std::string_view piece = text.substr(0, dot);
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    *part = (error == std::errc() && end == piece.data() + piece.size()) ? value : 0;
    // Parts beyond the fourth are never read: "1.2.3.4.5" stops after "4".
    if (dot == std::string_view::npos) break;
    text = text.substr(dot + 1);
  }
}

}  // namespace

bool ReadProgramVersionInfo(AppDetails& details) {
  return ReadVersionInfoFromPlist(ProgramInfoPlistPath(), details);
}

bool ReadVersionInfoFromPlist(const std::string& plistPath, AppDetails& details) {
  // The reset comes first, so a false answer still leaves this build's processor name and bitness
  // set and everything else at its default.
  details = AppDetails();
  details.cpuName = kBuildCpuName;
  details.bitness = kBuildBitness;
  const std::string version = ReadPlistStringValue(plistPath, "CFBundleVersion");
  if (version.empty()) return false;
  ParseVersionNumbers(version, details);
  const std::pair<std::string*, const char*> texts[] = {
      {&details.productName, "ProductName"},       {&details.comments, "Comments"},
      {&details.companyName, "CompanyName"},       {&details.fileDescription, "FileDescription"},
      {&details.legalCopyright, "LegalCopyright"}, {&details.legalTrademarks, "LegalTrademarks"},
      {&details.productVersion, "ProductVersion"}};
  for (const auto& [field, key] : texts) *field = ReadPlistStringValue(plistPath, key);
  return true;
}

std::string ProgramVersionText(const AppDetails& details, bool withBuild) {
  std::string text = std::to_string(details.versionMajor) + "." +
                     std::to_string(details.versionMinor) + "." +
                     std::to_string(details.versionRevision);
  if (withBuild) text += " (Build " + std::to_string(details.versionBuild) + ")";
  return text;
}

std::string GetAboutText(const AppDetails& details, bool withBuild, const std::string& suffix,
                         int firstYear, int lastYear) {
  std::string text = details.productName.empty() ? "No Productname " : details.productName + " ";
  text += "v" + ProgramVersionText(details, false);
  // Here the build number reads " build 4", not the " (Build 4)" form of ProgramVersionText, whose
  // build part is always left off in this call.
  if (withBuild) text += " build " + std::to_string(details.versionBuild);
  text += suffix + " (c) " + std::to_string(firstYear);
  if (lastYear != firstYear) text += "-" + std::to_string(lastYear);
  if (!details.companyName.empty()) text += " " + details.companyName;
  return text;
}

std::string ProcessorDescription(bool withBits) {
  std::string text = kBuildProcessorFamily;
  // On an x86_64 build with bits asked for: "x86 (64 bits) application".
  if (withBits) text += " (" + std::to_string(kBuildBitness) + " bits)";
  return text + " application";
}

}  // namespace utils
