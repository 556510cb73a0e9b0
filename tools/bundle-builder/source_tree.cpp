#include "bundle-builder/source_tree.h"

#include <system_error>

#include "bundle-builder/source_error.h"
#include "utils/errors.h"

namespace bundle {
namespace {

namespace fs = std::filesystem;

void Raise(const fs::path& path, const std::string& what, const std::error_code& error) {
  throw utils::IoError("Cannot " + what + " " + path.string() + ": " + error.message());
}

// A path relative to the root that names the root or a place below it.
bool Below(const fs::path& relative) {
  return !relative.empty() && !relative.is_absolute() && *relative.begin() != "..";
}

}  // namespace

void CheckLinkStaysInside(const fs::path& path, const fs::path& root) {
  std::error_code error, unresolved;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return;
  const fs::path target = fs::read_symlink(path, error);
  if (error) Raise(path, "read the link", error);
  const fs::path place = fs::absolute(path), top = fs::absolute(root);
  // Inside by its text, as the archiver judges it when it unpacks, and inside once every link
  // on the way is followed (a link to "." makes ".." climb above the root).
  const fs::path byText = (place.lexically_relative(top).parent_path() / target).lexically_normal();
  const fs::path resolved = fs::weakly_canonical(place.parent_path() / target, unresolved);
  const fs::path realTop = fs::canonical(top, error);
  if (error || unresolved || !Below(byText) || !Below(resolved.lexically_relative(realTop)))
    throw SourceError(path.string(), "a link to \"" + target.string() + "\" leads out of " +
                                         root.string() + "; only links inside it are kept");
}

void CopySourceTree(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::recursive_directory_iterator walk(from, error), end;
  if (error) Raise(from, "read the folder", error);
  for (; walk != end; walk.increment(error)) {
    const fs::path& source = walk->path();
    const fs::path target = to / source.lexically_relative(from);
    const fs::file_status status = walk->symlink_status(error);
    if (error) Raise(source, "read", error);
    if (fs::is_symlink(status)) {
      CheckLinkStaysInside(source, from);
      fs::copy_symlink(source, target, error);
    } else if (fs::is_directory(status)) {
      fs::create_directory(target, error);
    } else if (fs::is_regular_file(status)) {
      fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    } else {
      throw SourceError(source.string(), "neither a file, a folder nor a link");
    }
    if (error) Raise(source, "copy", error);
  }
  if (error) Raise(from, "read the folder", error);  // the walk stopped early
}

}  // namespace bundle
