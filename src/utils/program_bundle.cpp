/*
 * Finds the running program's folder by reading the /proc/self/exe link, then derives the bundle's
 * Info.plist path and the folder above the bundle from that folder path by text operations alone;
 * nothing checks that a bundle or Info.plist exists.
 */
#include "utils/program_bundle.h"

#include <filesystem>
#include <system_error>

#include "utils/path_text.h"
#include "utils/plist_text.h"
#include "utils/text_case.h"

namespace utils {

std::string ProgramFolderPath() {
  std::error_code error;
  // The link names the program file itself; when it cannot be read (no /proc, for one), the folder
  // is empty.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return FolderPartOf(program.string());
}

// With an empty program folder this answers the relative "../Info.plist".
std::string ProgramInfoPlistPath() { return ProgramFolderPath() + "../Info.plist"; }

std::string GetBundleIdentifier() {
  return ReadPlistStringValue(ProgramInfoPlistPath(), "CFBundleIdentifier");
}

std::string BundleParentFolder() { return BundleParentFolderOf(ProgramFolderPath()); }

std::string BundleParentFolderOf(const std::string& programFolder) {
  // Outside a bundle nothing is removed, and the answer is the program folder itself.
  return FolderPartOf(ReplaceAll(programFolder, ".app/Contents/MacOS/", ""));
}

}  // namespace utils
