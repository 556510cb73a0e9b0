#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The build settings a project list file carries (S1 to S47 in file order). Most of them are
// carried from the record to the file and back unchanged; a default-made record holds the
// values a list file that ends early gets.
namespace engine {

constexpr size_t kSettingTextLimit = 4096;
constexpr size_t kCompilerVariableTextLimit = 102400;

struct BuildSettings {
  std::int32_t buildMode = 0;  // S1: 0 CD, 1 SFX, 2 WEB, 3 PATCH
  std::string s2;
  bool s3 = false;
  std::array<std::string, 17> texts4to20;  // S4 to S20
  bool s21 = false;
  std::string s22;
  bool s23 = false;
  bool isSigned = false;                   // S24
  std::array<std::string, 4> texts25to28;  // S25 to S28
  std::string compilerVariables;           // S29: NAME=value comma text
  std::array<std::string, 3> texts30to32 = {"", "", "Service Pack"};
  std::array<bool, 8> flags33to40 = {false, false, false, true, true, false, false, false};
  std::string s41;
  bool s42 = false;
  std::string s43;
  std::array<bool, 4> flags44to47 = {false, false, true, false};

  std::string& Title() { return texts4to20[6 - 4]; }      // S6
  std::string& Language() { return texts4to20[10 - 4]; }  // S10
  bool& S40() { return flags33to40[40 - 33]; }

  bool operator==(const BuildSettings&) const = default;
};

// RuntimeError naming the setting when a text is longer than its limit or holds a line break
// (the list file keeps one setting per line).
void ValidateBuildSettings(const BuildSettings& settings);

// The list file's lines from S1 on: S1 to S41, the runtime files, "$", S42 to S47.
std::vector<std::string> SettingLines(const BuildSettings& settings,
                                      const std::vector<std::string>& runtimeFiles);

class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual bool AtEnd() const = 0;
  virtual std::string ReadLine() = 0;  // empty at the end
};

// The lines up to the next "$" (not kept) or the end.
std::vector<std::string> ReadSection(LineSource& lines);

// Reads S1 on, as SettingLines wrote them. From S24 on each group is read only when the file
// has not ended before it; missing groups keep the record's defaults. A number or truth value
// that is none raises RuntimeError.
void ReadSettingLines(LineSource& lines, BuildSettings& settings,
                      std::vector<std::string>& runtimeFiles);

}  // namespace engine
