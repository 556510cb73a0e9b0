/*
 * Copies the bytes of a file past a given offset into a target that utils::ReplaceFileWith writes.
 * Failures to open the source or write the target raise utils::IoError; false is answered only
 * when nothing follows the offset.
 */
#include "stub/copy_file_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/unique_fd.h"

namespace stub {

bool CopyFileTail(const std::string& source, const std::string& target, std::uint64_t offset) {
  if (offset == 0) offset = kDefaultTailOffset;
  utils::UniqueFd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info {};
  // O_NONBLOCK keeps the open from blocking on a FIFO or device, which fstat then rejects as not a
  // regular file.
  if (!in.valid() || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw utils::IoError("Unable to open " + source);
  }
  // A size equal to the offset leaves nothing to copy, so false is answered before the target is
  // touched.
  if (static_cast<std::uint64_t>(info.st_size) <= offset) return false;
  utils::ReplaceFileWith(target, [&](int out) {
    // The seek happens inside the writer callback, so a failure in either seek or copy raises from
    // there with errno's text.
    if (::lseek(in.get(), static_cast<off_t>(offset), SEEK_SET) < 0 ||
        !utils::CopyOpenFile(in.get(), out)) {
      throw utils::IoError("Unable to write " + target + ": " + std::strerror(errno));
    }
  });
  return true;
}

}  // namespace stub
