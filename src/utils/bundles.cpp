#include "utils/bundles.h"

#include <optional>

#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_search.h"
#include "utils/line_reader.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace utils {
namespace {

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool IsBundlePath(const std::string& path) {
  const TextMatch first = FindMatchIgnoreCase(path, ".app");
  return first.found() && first.position + first.length == path.size();
}

std::string OnlyExecutableIn(const std::string& macos) {
  PathList executables;
  for (const std::string& file :
       SearchFiles(macos, "*", false, kFolderAttribute, ';', '\0', true)) {
    if (IsExecutableFile(file)) executables.push_back(file);
  }
  return executables.size() == 1 ? executables.front() : std::string();
}

// The value on the line after "<key>CFBundleExecutable</key>", tags removed; empty when none.
// Not PlistStringValue on purpose: this look-up goes by lines, ignores letter case in the key
// line and the tags, takes whatever the next line holds and decodes no entities.
// A plist that is no readable regular file (a named pipe, a device) counts as missing.
std::string PlistExecutableName(const std::string& plist) {
  std::optional<LineReader> in;
  try {
    in = LineReader::FromFile(plist);
  } catch (const IoError&) {
    return "";
  }
  while (!in->AtEnd()) {
    if (!SameText(Trimmed(in->ReadLine()), "<key>CFBundleExecutable</key>")) continue;
    if (in->AtEnd()) return "";
    std::string value = ReplaceAllIgnoreCase(Trimmed(in->ReadLine()), "<string>", "");
    return ReplaceAllIgnoreCase(value, "</string>", "");
  }
  return "";
}

}  // namespace

std::string BundleExecutable(const std::string& path) {
  if (!IsBundlePath(path)) return path;
  const std::string macos = path + "/Contents/MacOS/";
  const std::string named = macos + NameWithoutExtension(path);
  if (IsExecutableFile(named)) return named;
  const std::string only = OnlyExecutableIn(macos);
  if (!only.empty()) return only;
  const std::string value = PlistExecutableName(path + "/Contents/Info.plist");
  if (!value.empty() && IsExecutableFile(macos + value)) return macos + value;
  return path;
}

bool CreateBundleSkeleton(const std::string& templatePath, const std::string& targetPath) {
  const std::string from = templatePath + ".app/Contents/";
  const std::string to = targetPath + ".app/Contents/";
  const std::string templateName = FileNameOf(templatePath);
  const std::string targetName = FileNameOf(targetPath);
  ForceDirectories(FolderPartOf(targetPath));
  ForceDirectories(to + "MacOS");
  ForceDirectories(to + "Resources");
  const bool copied = CopyFileEx(from + "Info.plist", to + "Info.plist", false) &&
                      CopyFileEx(from + "PkgInfo", to + "PkgInfo", false) &&
                      CopyFileEx(from + "Resources/" + templateName + ".icns",
                                 to + "Resources/" + targetName + ".icns", false) &&
                      CopyFileEx(from + "MacOS/" + templateName, to + "MacOS/" + targetName, false);
  if (copied) CopyFileMode(to + "MacOS/" + targetName, from + "MacOS/" + templateName);
  return copied;
}

}  // namespace utils
