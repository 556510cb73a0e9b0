/*
 * Implements file queries, copying, renaming, in-place edits, folder creation and the writing of
 * private files on top of POSIX calls. Queries stat the path (lstat in EntryExists) and answer
 * false when that fails. Operations that change the disk hold a FileChangeScope, so the change
 * count moves once they end, whether they succeeded or raised. CopyFileEx copies through
 * CopyOpenFile, and through ReplaceFileWith when the target may be replaced. NewPrivateFile
 * unlinks its file on destruction unless Close succeeded.
 */
#include "utils/file_ops.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "utils/errors.h"
#include "utils/file_change_count.h"
#include "utils/file_writer.h"
#include "utils/regular_file_reader.h"
#include "utils/unique_fd.h"

namespace utils {
namespace {

bool StatOf(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

}  // namespace

bool CopyOpenFile(int from, int to) {
  // The kernel copies without a trip through this process where it can. A first answer of 0
  // may also come from a file whose size the kernel does not know (/proc): reads then decide.
  bool copied = false;
  for (;;) {
    // Up to 1 GiB per call; null offsets make the kernel use and advance both file positions.
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t{1} << 30, 0);
    if (n > 0) {
      copied = true;
      continue;
    }
    // A 0 after some bytes means end of file; a 0 before any falls through to the read loop.
    if (n == 0 && copied) return true;
    if (n < 0 && errno == EINTR) continue;
    // These errors mean the kernel cannot copy between these two files, and the read/write loop
    // takes over from the current positions; any other error is a failure.
    if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
        errno != EBADF)
      return false;
    break;
  }
  constexpr size_t kBuffer = 256 * 1024;
  // Left uninitialised, since each read overwrites what is then written.
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
  for (;;) {
    const ssize_t n = ::read(from, buffer.get(), kBuffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, std::string_view(buffer.get(), static_cast<size_t>(n)))) return false;
  }
}

namespace {

bool SameFile(const std::string& source, const std::string& target) {
  if (source == target) return true;
  struct stat a {};
  struct stat b {};
  return StatOf(source, a) && StatOf(target, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

bool FileExistsEx(const std::string& name, bool tryOpen) {
  struct stat info {};
  if (StatOf(name, info) && !S_ISDIR(info.st_mode)) return true;
  if (!tryOpen) return false;
  // Non-blocking, so that opening a named pipe without a writer does not hang.
  UniqueFd fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  return fd.valid();
}

bool IsFifo(const std::string& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISFIFO(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISDIR(info.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool CopyFileEx(const std::string& source, const std::string& target, bool failIfExists,
                SyncPoint* later) {
  FileChangeScope noteChange;
  try {
    // Nothing at the target (the usual case) cannot be the source: one look decides both.
    const bool targetThere = EntryExists(target);
    // When the paths differ, SameFile compares device and inode, so a hard link or another path to
    // the same file is not copied onto itself.
    if ((targetThere || source == target) && SameFile(source, target)) return true;
    if (failIfExists && targetThere) return false;
    if (IsFifo(source)) return false;
    // Opened non-blocking and checked with fstat on the open descriptor, so a pipe or device put
    // there after the IsFifo check neither blocks nor is copied.
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!in.valid() || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    auto copyInto = [&](int out) {
      // Access time becomes now; modification time becomes the source's.
      const timespec times[2] = {{0, UTIME_NOW}, info.st_mtim};
      if (!CopyOpenFile(in.get(), out) || ::futimens(out, times) != 0) {
        throw IoError("Cannot copy \"" + source + "\" to \"" + target + "\": " + Reason());
      }
    };
    if (!failIfExists) {
      // An IoError from copyInto or any other exception ends in the outer catch as false.
      ReplaceFileWith(target, copyInto, 0666, later);
      return true;
    }
    // O_EXCL fails when anything appeared at the target since the check above, so this branch
    // never overwrites a file.
    UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (!out.valid()) return false;
    try {
      copyInto(out.get());
      // Without a SyncPoint the data is flushed here; with one, the path is handed to the point
      // only after a successful close.
      if (later == nullptr && ::fsync(out.get()) != 0) throw IoError("sync");
      if (later != nullptr) StartWritingOut(out.get());  // the point then waits for less
      if (!out.Close()) throw IoError("close");
    } catch (const IoError&) {
      ::unlink(target.c_str());
      return false;
    }
    if (later != nullptr) later->Add(target);
    return true;
  } catch (...) {
    return false;
  }
}

void CopyFileMode(const std::string& target, const std::string& source) {
  struct stat info {};
  if (!StatOf(source, info)) return;
  if (S_ISDIR(info.st_mode)) {
    struct stat own {};
    // stat followed links; lstat tells whether source is itself a folder, so a link to a folder
    // changes nothing.
    if (::lstat(source.c_str(), &own) != 0 || !S_ISDIR(own.st_mode)) return;
  }
  ::chmod(target.c_str(), info.st_mode & 07777);
}

bool RenameFileEx(const std::string& oldName, const std::string& newName) {
  FileChangeScope noteChange;
  return ::rename(oldName.c_str(), newName.c_str()) == 0;
}

bool ChangeFileAttributes(const std::string& /*path*/, int /*attributes*/) { return true; }

void ScheduleRemoval(const std::string& /*path*/) {}

void ToggleFirstByte(const std::string& path, unsigned char value) {
  FileChangeScope noteChange;
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) throw IoError("Cannot open \"" + path + "\": " + Reason());
  // LOCK_NB makes a file locked elsewhere raise at once instead of waiting.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    throw IoError("Cannot lock \"" + path + "\": " + Reason());
  }
  unsigned char first = 0;
  const ssize_t got = ::pread(fd.get(), &first, 1, 0);
  if (got < 0) throw IoError("Cannot read \"" + path + "\": " + Reason());
  if (got == 0) return;
  first = static_cast<unsigned char>(first ^ value);
  // Close is checked so that a write error first reported at close still raises.
  if (::pwrite(fd.get(), &first, 1, 0) != 1 || !fd.Close()) {
    throw IoError("Cannot write \"" + path + "\": " + Reason());
  }
}

bool ForceDirectories(const std::string& path) {
  FileChangeScope noteChange;
  if (path.empty()) return false;
  struct stat info {};
  // An existing path answers at once: true only when it is a folder.
  if (StatOf(path, info)) return S_ISDIR(info.st_mode);
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const size_t slash = path.rfind('/', end - 1);
  // slash > 0 stops at the root, so "/x" does not recurse into an empty parent.
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(path.substr(0, slash))) {
    return false;
  }
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  // EEXIST after the failed stat means the entry appeared meanwhile; it counts only when it is a
  // folder.
  return errno == EEXIST && StatOf(path, info) && S_ISDIR(info.st_mode);
}

std::string ReadFileBytes(const std::string& path, size_t maxBytes,
                          RegularFileReader::Links links) {
  RegularFileReader file(path, maxBytes, links);
  std::string bytes;
  // Reading goes on until Read answers 0, not just for SizeAtOpen bytes; the reserve only saves
  // regrowing.
  bytes.reserve(static_cast<size_t>(file.SizeAtOpen()));
  char buffer[65536];
  while (const size_t n = file.Read(buffer, sizeof buffer)) bytes.append(buffer, n);
  return bytes;
}

void WriteNewPrivateFile(const std::string& path, const std::string& bytes) {
  NewPrivateFile file(path);
  file.Write(bytes);
  file.Close();
}

NewPrivateFile::NewPrivateFile(const std::string& path) : path_(path) {
  FileChangeScope noteChange;
  // O_EXCL refuses an existing entry and O_NOFOLLOW a link; mode 0600 leaves the file to its
  // owner.
  fd_.Reset(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  if (!fd_.valid()) throw IoError("Cannot create \"" + path + "\": " + Reason());
}

NewPrivateFile::~NewPrivateFile() {
  if (complete_) return;
  // The descriptor is closed before the file is unlinked.
  fd_.Reset();
  FileChangeScope noteChange;
  ::unlink(path_.c_str());
}

void NewPrivateFile::Write(std::string_view bytes) {
  if (!fd_.valid() || !WriteAll(fd_.get(), bytes)) Fail();
}

void NewPrivateFile::Close() {
  // complete_ is set only after a successful close; a failure raises through Fail and leaves the
  // destructor to unlink the file.
  if (!fd_.Close()) Fail();
  complete_ = true;
}

void NewPrivateFile::Fail() {
  // errno is read before Reset, whose close could change it.
  const std::string reason = Reason();
  fd_.Reset();
  throw IoError("Cannot write \"" + path_ + "\": " + reason);
}

}  // namespace utils
