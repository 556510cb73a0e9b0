/*
 * Writes a sentinel file and later checks that nothing touched it, by comparing a text fingerprint
 * taken right after writing with one taken at check time.
 */
#include "support/sentinel_file.h"

#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace testing_support {
namespace {

std::string IdentityOf(const std::string& path) {
  struct stat info {};
  // lstat examines a symlink itself, so a link put in the file's place changes the identity. A
  // missing file yields "missing", which never equals a stat-based identity.
  if (::lstat(path.c_str(), &info) != 0) return "missing";
  return "inode " + std::to_string(info.st_ino) + ", size " + std::to_string(info.st_size) +
         ", modified " + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + ", changed " + std::to_string(info.st_ctim.tv_sec) +
         "." + std::to_string(info.st_ctim.tv_nsec);
}

}  // namespace

SentinelFile::SentinelFile(std::string path, const std::string& text) : path_(std::move(path)) {
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
  WriteTextFile(path_, text);
  identity_ = IdentityOf(path_);
}

testing::AssertionResult SentinelFile::Untouched() const {
  const std::string now = IdentityOf(path_);
  if (now == identity_) return testing::AssertionSuccess();
  // The failure message shows the old and the new identity for diagnosis.
  return testing::AssertionFailure() << path_ << " was " << identity_ << ", is " << now;
}

}  // namespace testing_support
