/*
 * String helpers that split a path at its last "/" or last "." without touching the file system.
 * ExtensionDot supplies the extension position to both the name helper and the extension helper.
 */
#include "utils/path_text.h"

namespace utils {
namespace {

// Position of the dot that starts the extension of the file name, npos when there is none.
size_t ExtensionDot(const std::string& path) {
  const size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  const size_t dot = path.rfind('.');
  // A dot inside the folder part or at the very start of the name is no extension. For "a.d/file",
  // the dot at 1 lies before nameStart 4, which gives npos; ".profile" gives npos as well.
  if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
  return dot;
}

}  // namespace

std::string IncludeDelimiterIfAny(const std::string& path) {
  // An empty path stays empty instead of becoming "/".
  if (path.empty() || path.back() == '/') return path;
  return path + "/";
}

std::string ExcludeDelimiter(const std::string& path) {
  // Only one "/" is removed: "a//" gives "a/".
  if (!path.empty() && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPartOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameWithoutExtension(const std::string& path) {
  const std::string name = FileNameOf(path);
  const size_t dot = ExtensionDot(name);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FileExtensionText(const std::string& path) {
  const size_t dot = ExtensionDot(path);
  // "a.tar.gz" gives "gz". A name ending in a dot, such as "name.", gives an empty extension.
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string ShortPathName(const std::string& path) { return path; }

std::string LongPathName(const std::string& path) { return path; }

bool IsPlainPathComponent(std::string_view name) {
  // The length 2 makes the zero byte one of the searched characters. Built from the bare literal,
  // the view would stop at that byte.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace utils
