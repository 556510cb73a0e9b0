/*
 * Moves a file by rename, and only when the source and target lie on different file systems does
 * it copy the file and then delete the source.
 */
#include "utils/file_move.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "utils/errors.h"

namespace utils {

void MoveFileAcrossVolumes(const std::string& source, const std::string& target) {
  namespace fs = std::filesystem;
  if (std::rename(source.c_str(), target.c_str()) == 0) return;
  // Only EXDEV leads to the copy; any other rename failure is final.
  if (errno != EXDEV) throw IoError("Cannot move " + source + ": " + std::strerror(errno));
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(source, error))) {
    // The old target is removed first because copy_symlink does not replace an entry; a missing
    // target is not an error for remove.
    fs::remove(target, error);
    if (!error) fs::copy_symlink(source, target, error);
  } else {
    // copy_file gives a file it creates or replaces the source's permission bits.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
  }
  if (error) throw IoError("Cannot move " + source + ": " + error.message());
  // remove answers false without an error when the source vanished meanwhile, and that is raised
  // too.
  if (!fs::remove(source, error) || error)
    throw IoError("Cannot delete " + source + " after copying it: " + error.message());
}

}  // namespace utils
