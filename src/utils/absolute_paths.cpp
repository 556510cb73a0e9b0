/*
 * Turns path texts into absolute, lexically normalised paths. Each public function settles the
 * folder to resolve against (a checked folder, the current directory, or a base after environment
 * expansion) and leaves the joining to AbsoluteIn. The current directory is only read, never
 * changed.
 */
#include "utils/absolute_paths.h"

#include <sys/stat.h>

#include <filesystem>

#include "utils/environment_text.h"
#include "utils/errors.h"
#include "utils/locations.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace utils {
namespace {

namespace fs = std::filesystem;

std::string CurrentFolder() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  // An unreadable current directory answers "/".
  return ec ? std::string("/") : cwd.string();
}

// name against folder, normalised; ends with "/" only when name does (or it is the root).
std::string AbsoluteIn(const std::string& name, const std::string& folder) {
  fs::path base(folder);
  if (base.is_relative()) base = fs::path(CurrentFolder()) / base;
  const fs::path joined = name.empty() ? base : base / name;  // an absolute name replaces base
  std::string result = joined.lexically_normal().string();
  const bool wantsSlash = !name.empty() && name.back() == '/';
  // Example: name "a/.." in "/x" joins to "/x/a/..", normalises to "/x/" and loses the slash,
  // giving "/x"; name "a/b/" keeps its slash; "/" alone is never cut.
  if (!wantsSlash && result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

}  // namespace

std::string ExpandFileNameIn(const std::string& name, const std::string& folder) {
  struct stat info {};
  // stat follows links, so a link to a folder passes. A relative folder is checked against the
  // current directory, the same one AbsoluteIn joins it to.
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    throw IoError("The folder \"" + folder + "\" does not exist");
  }
  return AbsoluteIn(name, folder);
}

std::string AbsoluteFromCurrentFolder(const std::string& path) {
  if (path.empty()) return path;
  // An absolute path needs no current directory, so it resolves even when that is unknown.
  if (path[0] == '/') return AbsoluteIn(path, "/");
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec) throw IoError("The current folder is unknown, \"" + path + "\" cannot be resolved");
  return AbsoluteIn(path, cwd.string());
}

std::string ResolvePath(const std::string& path, const std::string& base) {
  std::string expanded = ExpandEnvironmentText(path);
  if (expanded.rfind("./", 0) == 0) expanded.erase(0, 2);
  return AbsoluteIn(expanded, base.empty() ? CurrentFolder() : base);
}

std::string AppBundleFolder() {
  const std::string cwd = IncludeDelimiterIfAny(CurrentFolder());
  if (cwd != "/") return cwd;
  const std::string program = StubParamStr(0);
  const TextMatch bundle = FindLastMatchIgnoreCase(program, ".app/");
  if (!bundle.found()) return FolderPartOf(program);
  return FolderPartOf(program.substr(0, bundle.position));
}

}  // namespace utils
