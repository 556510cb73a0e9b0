#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "utils/unique_fd.h"

namespace utils {

// Reads a regular file (links followed unless refused) a piece at a time, for files too large
// to hold twice: the same checks as ReadFileBytes, which is built on it.
class RegularFileReader {
 public:
  enum class Links { kFollow, kRefuse };

  // Raises IoError naming the file and the reason, also for a folder, a named pipe or a device
  // (never blocks on them), for a file larger than maxBytes and, with Links::kRefuse, for a link.
  RegularFileReader(const std::string& path, size_t maxBytes, Links links = Links::kFollow);

  // Reads up to size bytes; 0 at the end of the file. Raises IoError when reading fails or the
  // file has grown past maxBytes while it was read.
  size_t Read(char* buffer, size_t size);

  // Steps back over the last count bytes read (at most what the last Read answered), so that
  // the next Read reads them again.
  void Unread(size_t count);

  // The file's size when it was opened.
  std::uint64_t SizeAtOpen() const { return sizeAtOpen_; }
  // What the file was when it was opened (owner, mode, size): the file that is read, whatever
  // happens to its name meanwhile.
  const struct stat& InfoAtOpen() const { return infoAtOpen_; }

 private:
  std::string path_;
  size_t maxBytes_;
  UniqueFd fd_;
  struct stat infoAtOpen_ {};
  std::uint64_t sizeAtOpen_ = 0;
  size_t bytesRead_ = 0;
};

}  // namespace utils
