/*
 * Finds the program inside a macOS application bundle. It tries the bundle's own name, then a lone
 * executable, then the Info.plist entry. The plist is read line by line, without an XML parser.
 */
#include "native/workers/bundle_target.h"

#include <fstream>
#include <vector>

#include "utils/file_ops.h"
#include "utils/file_search.h"
#include "utils/text_case.h"

namespace native {
namespace {

// Blank text returns empty here, so no substring is ever taken from npos.
std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string PlistExecutable(const std::string& plist) {
  std::ifstream in(plist);
  std::string line;
  while (std::getline(in, line)) {
    // Only a key standing alone on its line matches. The value comes from the very next line with
    // its string tags removed, so a key and value written on one line are not found.
    if (!utils::SameText(Trim(line), "<key>CFBundleExecutable</key>")) continue;
    std::string next;
    if (!std::getline(in, next)) return "";
    next = utils::ReplaceAllIgnoreCase(Trim(next), "<string>", "");
    return utils::ReplaceAllIgnoreCase(next, "</string>", "");
  }
  return "";
}

}  // namespace

bool IsAppBundle(const std::string& path) {
  return utils::SuffixLengthIgnoreCase(path, ".app") != std::string::npos;
}

std::string ResolveBundleTarget(const std::string& bundle) {
  std::string base = bundle;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const size_t slash = base.rfind('/');
  std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
  // Relies on the name ending in the four characters ".app", as IsAppBundle checks; for example,
  // Tool.app gives Tool.
  name.resize(name.size() - 4);  // ".app"
  const std::string macos = base + "/Contents/MacOS/";
  const std::string named = macos + name;
  if (utils::FileExistsEx(named, true)) return named;

  std::vector<std::string> executables;
  for (const std::string& file : utils::SearchFiles(macos, "*", false))
    if (utils::IsExecutableFile(file)) executables.push_back(file);
  if (executables.size() == 1) return executables.front();

  const std::string plist = base + "/Contents/Info.plist";
  if (utils::IsRegularFile(plist)) {
    const std::string executable = PlistExecutable(plist);
    if (!executable.empty() && executable.find('/') == std::string::npos && executable != "." &&
        executable != "..")
      return macos + executable;
  }
  return named;
}

}  // namespace native
