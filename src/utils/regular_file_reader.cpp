/*
 * Opens the file once, checks through the open descriptor that it is a regular file within the
 * size limit, then reads only through that descriptor. A running count of bytes read catches a
 * file that grows past the limit, and Unread moves the offset and the count back together.
 */
#include "utils/regular_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "utils/errors.h"

namespace utils {
namespace {

std::string Reason() { return std::strerror(errno); }

}  // namespace

RegularFileReader::RegularFileReader(const std::string& path, size_t maxBytes, Links links)
    : path_(path), maxBytes_(maxBytes) {
  // Non-blocking, so that a named pipe without a writer cannot hang the open.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  // O_NOFOLLOW makes the open fail with ELOOP when the last part of the path is a link.
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  fd_ = UniqueFd(::open(path.c_str(), flags));
  if (!fd_.valid() && errno == ELOOP && links == Links::kRefuse)
    throw IoError("A link stands where a file is expected: \"" + path + "\"");
  if (!fd_.valid()) throw IoError("Cannot open \"" + path + "\": " + Reason());
  struct stat& info = infoAtOpen_;
  // fstat on the descriptor, not the name, so the checks and InfoAtOpen describe the file actually
  // read.
  if (::fstat(fd_.get(), &info) != 0) throw IoError("Cannot read \"" + path + "\": " + Reason());
  if (!S_ISREG(info.st_mode)) throw IoError("Not a regular file: \"" + path + "\"");
  sizeAtOpen_ = static_cast<std::uint64_t>(info.st_size);
  if (sizeAtOpen_ > maxBytes_) {
    throw IoError("File too large: \"" + path + "\" (" + std::to_string(sizeAtOpen_) +
                  " bytes, the limit is " + std::to_string(maxBytes_) + " bytes)");
  }
}

size_t RegularFileReader::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_.get(), buffer, size);
    // A read interrupted by a signal is simply retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw IoError("Cannot read \"" + path_ + "\": " + Reason());
    // A file that grows while it is read is bounded too.
    if (static_cast<size_t>(n) > maxBytes_ - bytesRead_) {
      throw IoError("File too large: \"" + path_ + "\" (more than " + std::to_string(maxBytes_) +
                    " bytes)");
    }
    bytesRead_ += static_cast<size_t>(n);
    return static_cast<size_t>(n);
  }
}

void RegularFileReader::Unread(size_t count) {
  if (count == 0) return;
  if (::lseek(fd_.get(), -static_cast<off_t>(count), SEEK_CUR) < 0)
    throw IoError("Cannot read \"" + path_ + "\": " + Reason());
  // Keeps the count in step, so bytes read again are not counted twice against the limit.
  bytesRead_ -= count;
}

}  // namespace utils
