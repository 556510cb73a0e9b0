#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "utils/unique_fd.h"

namespace utils {

// Reads a regular file (links followed) a piece at a time, for files too large to hold twice:
// the same checks as ReadFileBytes, which is built on it.
class RegularFileReader {
 public:
  // Raises IoError naming the file and the reason, also for a folder, a named pipe or a device
  // (never blocks on them) and for a file larger than maxBytes.
  RegularFileReader(const std::string& path, size_t maxBytes);

  // Reads up to size bytes; 0 at the end of the file. Raises IoError when reading fails or the
  // file has grown past maxBytes while it was read.
  size_t Read(char* buffer, size_t size);

  // The file's size when it was opened.
  std::uint64_t SizeAtOpen() const { return sizeAtOpen_; }

 private:
  std::string path_;
  size_t maxBytes_;
  UniqueFd fd_;
  std::uint64_t sizeAtOpen_ = 0;
  size_t bytesRead_ = 0;
};

}  // namespace utils
