/*
 * Finds the Info.plist that describes a bundle folder, or a program in a bundle's Contents/MacOS
 * folder, and reads its CFBundleVersion text as four numbers. GetFileVersion zeroes the version
 * first, so every way out leaves the parts defined.
 */
#include "utils/file_version.h"

#include <sys/stat.h>

#include <charconv>
#include <string_view>

#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/plist_text.h"

namespace utils {
namespace {

// The Info.plist that describes the path; empty when there is none.
std::string InfoPlistOf(const std::string& path) {
  const std::string bare = ExcludeDelimiter(path);
  if (IsFolder(bare)) {
    const std::string plist = bare + "/Contents/Info.plist";
    return IsRegularFile(plist) ? plist : std::string();
  }
  // For /A.app/Contents/MacOS/tool the folder is /A.app/Contents/MacOS and its parent must be
  // Contents, giving /A.app/Contents/Info.plist.
  const std::string folder = ExcludeDelimiter(FolderPartOf(bare));
  if (FileNameOf(folder) != "MacOS" ||
      FileNameOf(ExcludeDelimiter(FolderPartOf(folder))) != "Contents")
    return "";
  const std::string plist = FolderPartOf(folder) + "Info.plist";
  return IsRegularFile(bare) && IsRegularFile(plist) ? plist : std::string();
}

bool ParseVersion(std::string_view text, FileVersion& version) {
  FileVersion parts{};
  for (size_t i = 0; i < parts.size(); ++i) {
    const size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
    // An empty part ("1..2") or a trailing character ("1a") rejects the whole text; parts reaches
    // version only on success.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) return false;
    if (dot == std::string_view::npos) {
      version = parts;
      return true;
    }
    text.remove_prefix(dot + 1);
  }
  // Reached when text remains after four parts, as for "1.2.3.4.5".
  return false;
}

}  // namespace

bool GetFileVersion(const std::string& path, FileVersion& version) {
  version = FileVersion{};
  const std::string plist = InfoPlistOf(path);
  if (plist.empty()) return false;
  const std::string text = ReadPlistStringValue(plist, "CFBundleVersion");
  if (text.empty()) return false;
  // Unparsed text leaves the zeros set above, and the answer is still true.
  ParseVersion(text, version);
  return true;
}

std::string FileVersionText(const FileVersion& version) {
  std::string text;
  for (size_t i = 0; i < version.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(version[i]);
  }
  return text;
}

}  // namespace utils
