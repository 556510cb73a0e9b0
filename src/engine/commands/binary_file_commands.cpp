/*
 * Implements the Write to Binary File and Read from Binary File commands. A write opens the
 * existing regular file read-only as the source of a copy. The copy is seeked to the offset and
 * given the expanded data, optionally followed by a zero byte. A read stores in the result
 * variable either one of three failure texts or the bytes read, cut at the first zero byte and
 * trimmed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/unique_fd.h"

namespace engine {
namespace {

// These texts are stored as the read result instead of raising, so a script tests the variable for
// them.
constexpr const char* kOpenFailed = "PELK_OPEN_FAILED";
constexpr const char* kSeekFailed = "PELK_SEEK_FAILED";
constexpr const char* kReadFailed = "PELK_READ_FAILED";

// Only an existing file is written to; a seek that does not land at the offset writes nothing.
// The data goes into a copy that then replaces the file, so a failed write (a full disk) leaves
// the file as it was and ends the script.
void WriteToBinaryFile(ScriptRun& run) {
  const std::string path = CleanedField(run, 1);
  std::string data = ExpandedField(run, 2);
  const std::int64_t offset = IntegerField(run, 3);
  const bool zeroByte = TruthField(run, 4);
  // O_NONBLOCK keeps this read-only open from waiting on a FIFO, which the regular-file test then
  // refuses.
  utils::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0) {
    throw utils::IoError("Unable to open file \"" + path + "\": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) throw utils::IoError("Not a regular file: \"" + path + "\"");
  // A negative offset ends the command quietly, but only after the file checks, so a missing file
  // still raises.
  if (offset < 0) return;
  if (zeroByte) data.push_back('\0');
  utils::ReplaceFileWith(path, [&](int copy) {
    // lseek may land past the end of the file; the write then fills the gap with zero bytes. For
    // example, a 10-byte file, offset 16 and data "ab" give an 18-byte file.
    if (!utils::CopyOpenFile(file.get(), copy) || ::lseek(copy, offset, SEEK_SET) != offset ||
        !utils::WriteAll(copy, data)) {
      throw utils::IoError("Unable to write file \"" + path + "\": " + std::strerror(errno));
    }
  });
}

// Fills the whole string. A read interrupted by a signal is retried, and end of file (0) or any
// other error returns false, so a file that shrank after fstat gives the read-failed text.
bool ReadAll(int fd, std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// The bytes up to the first zero byte, without control characters and blanks around them.
std::string TextOfBytes(const std::string& bytes) {
  // When find gives npos, substr keeps the whole string. Example: " \tAB\0CD" gives "AB".
  std::string text = bytes.substr(0, bytes.find('\0'));
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

std::string ReadBinary(const std::string& path, std::int64_t offset, std::int64_t count) {
  if (!utils::FileExistsEx(path, true)) return kOpenFailed;
  utils::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return kOpenFailed;
  const std::int64_t size = info.st_size;
  // The offset must lie inside the file, so an offset equal to the size, even 0 for an empty file,
  // is a seek failure.
  if (offset < 0 || offset >= size || ::lseek(file.get(), offset, SEEK_SET) != offset)
    return kSeekFailed;
  // For example, with size 10 and offset 4, a count of 6 is read, while 7 or 0 gives the
  // read-failed text.
  if (count <= 0 || count > size - offset) return kReadFailed;
  std::string bytes(static_cast<size_t>(count), '\0');
  if (!ReadAll(file.get(), bytes)) return kReadFailed;
  return TextOfBytes(bytes);
}

void ReadFromBinaryFile(ScriptRun& run) {
  const std::string path = CleanedField(run, 1);
  const std::int64_t offset = IntegerField(run, 3);
  const std::int64_t count = IntegerField(run, 4);
  WriteResultVariable(RawField(run, 2), ReadBinary(path, offset, count), run.command);
}

}  // namespace

void RegisterBinaryFileCommands(CommandTable& table) {
  table.Set("Write to Binary File", WriteToBinaryFile);
  table.Set("Read from Binary File", ReadFromBinaryFile);
}

}  // namespace engine
