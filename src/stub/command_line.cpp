/*
 * Turns the process arguments into setup switches in separate passes over the same list: the
 * silent flag, the first "/m=" and "/l=" values, then name=value and name:value pairs. The passes
 * are independent, so one argument may feed several results.
 */
#include "stub/command_line.h"

#include <filesystem>

#include "utils/text_case.h"

namespace stub {
namespace {

bool IsSilentSwitch(const std::string& arg) {
  // Only the whole word after the sign counts: "/s" is silent, "/silent" is not.
  if (arg.empty() || (arg[0] != '/' && arg[0] != '-')) return false;
  std::string_view word(arg.c_str() + 1, arg.size() - 1);
  return utils::SameText(word, "s") || utils::SameText(word, "qn");
}

// "/x=" or "-x=" at the start of the argument; the value follows the third character.
bool IsValueSwitch(const std::string& arg, char letter) {
  // Three characters suffice, so "/m=" matches and gives an empty value.
  if (arg.size() < 3 || (arg[0] != '/' && arg[0] != '-') || arg[2] != '=') return false;
  return utils::SameText(std::string_view(&arg[1], 1), std::string_view(&letter, 1));
}

std::string FirstSwitchValue(const std::vector<std::string>& arguments, char letter) {
  for (const auto& arg : arguments)
    if (IsValueSwitch(arg, letter)) return arg.substr(3);
  return {};
}

void AppendPairIfSplit(const std::string& arg, char separator, std::vector<std::string>& pairs) {
  // Arguments starting with "/" or "-" never form pairs; the split is at the first separator and
  // only the name is upper-cased, so "a=b:c" gives A and "b:c" among assignments and A=B and "c"
  // among overrides.
  if (arg.empty() || arg[0] == '/' || arg[0] == '-') return;
  auto at = arg.find(separator);
  if (at == std::string::npos) return;
  pairs.push_back(utils::UpperCase(arg.substr(0, at)));
  pairs.push_back(arg.substr(at + 1));
}

std::string AbsoluteIn(const std::string& path, const std::string& folder) {
  // An empty path stays empty, so a missing "/l=" leaves logFileName empty; lexically_normal folds
  // "..": "../x.log" in "/tmp/a" becomes "/tmp/x.log".
  if (path.empty() || path[0] == '/') return path;
  return (std::filesystem::path(folder) / path).lexically_normal().string();
}

}  // namespace

CommandLineSwitches ParseCommandLine(const std::vector<std::string>& arguments,
                                     const std::string& currentFolder) {
  CommandLineSwitches s;
  for (const auto& arg : arguments)
    if (IsSilentSwitch(arg)) s.silent = true;
  s.mediaSwitchValue = FirstSwitchValue(arguments, 'm');
  s.logFileName = AbsoluteIn(FirstSwitchValue(arguments, 'l'), currentFolder);
  for (const auto& arg : arguments) AppendPairIfSplit(arg, '=', s.assignments);
  for (const auto& arg : arguments) AppendPairIfSplit(arg, ':', s.overrides);
  return s;
}

}  // namespace stub
