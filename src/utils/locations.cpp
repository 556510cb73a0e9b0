/*
 * Keeps the process arguments in a function-local static vector and derives two things from
 * argument 0: the executable's absolute path and the runtime's library folder. SetProcessArguments
 * must run first, because every other call reads that vector. StubParamStr(0) builds the path, and
 * MutilsInitialization takes its folder and stores it in a second static. LibraryFolder answers
 * that static until MutilsInitialization or SetLibraryFolderForTesting replaces it.
 */
#include "utils/locations.h"

#include <cstdlib>
#include <filesystem>

#include "utils/file_ops.h"
#include "utils/text_case.h"

namespace utils {
namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}

std::string& LibraryFolderText() {
  static std::string folder;
  return folder;
}

// There are three cases. An argv0 without "/" (found through PATH, or empty) falls back to
// /proc/self/exe, and to argv0 itself when that link cannot be read. An absolute argv0 is returned
// as it is. A relative one is joined to the current folder: cwd "/home/u" with "./bin/x" gives
// "/home/u/bin/x".
std::string ExecutablePath() {
  const auto& args = Arguments();
  std::string argv0 = args.empty() ? std::string() : args[0];
  if (argv0.find('/') == std::string::npos) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? argv0 : self.string();
  }
  // argv0 holds a "/" here, so it is not empty and front() is defined.
  if (argv0.front() == '/') return argv0;
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  if (ec) return argv0;
  // Lexically normal, so "./x" and "a/../b" read cleanly, but links stay as they are.
  return (cwd / argv0).lexically_normal().string();
}

// The trailing "/" is kept: "/a/b/c" gives "/a/b/". A bare name gives "./".
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

void SetProcessArguments(int argc, const char* const* argv) {
  auto& args = Arguments();
  args.clear();
  // A null entry becomes an empty string, so each index still matches its argv position.
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
}

const std::vector<std::string>& ProcessArguments() { return Arguments(); }

int ProcessArgumentCount() {
  // Argument 0 is not counted. Before SetProcessArguments the vector is empty, which gives 0
  // rather than -1.
  return Arguments().empty() ? 0 : static_cast<int>(Arguments().size()) - 1;
}

std::string StubParamStr(int i) {
  // For i = 0 the stored argument is not used; the path is worked out afresh on each call.
  if (i == 0) return ReplaceAllIgnoreCase(ExecutablePath(), "/MacOS/zeltstub", "/Library/zeltstub");
  if (i < 0 || static_cast<size_t>(i) >= Arguments().size()) return {};
  return Arguments()[static_cast<size_t>(i)];
}

void MutilsInitialization() {
  std::string folder = FolderOf(StubParamStr(0));
  if (!FileExistsEx(folder + "zelt.lib", true)) {
    // X.app/Contents/Library/ -> the folder that holds X.app.
    std::filesystem::path p(folder);
    p = p.parent_path();  // drop the trailing empty component
    // Example: "/x/X.app/Contents/Library/" becomes "/x/X.app/Contents/Library" after the step
    // above. Three steps up then give "/x", and has_parent_path stops the climb at the root.
    for (int up = 0; up < 3 && p.has_parent_path(); ++up) p = p.parent_path();
    folder = p.string();
    // This keeps the trailing-"/" form that LibraryFolder answers, also for a result of "." or
    // "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
  }
  LibraryFolderText() = folder;
}

const std::string& LibraryFolder() { return LibraryFolderText(); }

const std::string& ProjectFolder() {
  // A static empty string, so the returned reference stays valid after the call.
  static const std::string none;
  return none;
}

void SetLibraryFolderForTesting(const std::string& folder) {
  LibraryFolderText() = folder;
  if (folder.empty() || folder.back() != '/') LibraryFolderText() += '/';
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset. folder is never empty here, so back() is
  // defined.
  std::string folder = (tmp && *tmp) ? tmp : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace utils
