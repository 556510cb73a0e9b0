/*
 * Performs file operations along paths resolved one level at a time from "/" or the current
 * folder, using O_PATH descriptors opened without following links. A symbolic link is followed
 * only when no other user could have put it there. OpenGuardedParent yields a folder descriptor
 * plus a final name, and each Guarded operation acts on that pair through an *at call, so a swap
 * of the path after resolution cannot redirect it. A thread-local cache keeps the last parent
 * folder and is reused only while the path still leads to the same device and inode. Replacements
 * are written to a random temporary file in the same folder, synced, then renamed over the target.
 */
#include "native/guarded_paths.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "engine/support/trace_log.h"
#include "utils/errors.h"
#include "utils/file_change_count.h"
#include "utils/file_writer.h"

namespace native {
namespace {

// Exceeding this count of links followed in one walk gives ELOOP.
constexpr int kMaxLinks = 40;  // as the kernel's own walk
// OpenToRead refuses larger files with EFBIG, and ReadAll stops once its text grows past this.
constexpr std::int64_t kMaxReadSize = 64 * 1024 * 1024;

// Absolute paths start at "/"; every other path, the empty one included, starts at the current
// folder.
utils::UniqueFd OpenStart(const std::string& path) {
  return utils::UniqueFd(
      ::open(!path.empty() && path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Splits text at "/", drops empty and "." parts, and puts the rest in front of levels in their
// order, so a link's target takes the link's place. For example, "a//./b" before ["c"] gives
// ["a","b","c"]; ".." is kept.
void AddLevels(std::deque<std::string>& levels, std::string_view text) {
  std::deque<std::string> added;
  size_t start = 0;
  // The "<=" takes the part after the last slash; for a text ending in "/" that part is empty and
  // dropped.
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view level = text.substr(start, end - start);
    if (!level.empty() && level != ".") added.emplace_back(level);
    start = end + 1;
  }
  levels.insert(levels.begin(), added.begin(), added.end());
}

// Whether nobody but this process's user or root could have made the link in the folder.
bool LinkOfOurOwn(int folder, const struct stat& link) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) return false;
  const auto ours = [](uid_t owner) { return owner == 0 || owner == ::geteuid(); };
  if (!ours(info.st_uid)) return false;
  // A folder that only its owner can write, and that owner is this user or root, makes any link in
  // it ours. Otherwise the folder must be sticky and the link itself ours.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return (info.st_mode & S_ISVTX) != 0 && ours(link.st_uid);
}

std::string ReadLinkAt(int folder, const std::string& name, int& error) {
  // Starts at 256 bytes and doubles while readlinkat fills the whole buffer, since a full buffer
  // may hold a cut target.
  std::string text(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(folder, name.c_str(), text.data(), text.size());
    if (n < 0) {
      error = errno;
      return {};
    }
    if (static_cast<size_t>(n) < text.size()) {
      text.resize(static_cast<size_t>(n));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// Walks path level by level (see the header); the last level is left to the caller unless
// followLast, or it is a folder wanted (asFolder: entry then holds the folder itself, name ".").
int Walk(const std::string& path, GuardedEntry& entry, bool createMissing, bool followLast,
         bool asFolder) {
  utils::UniqueFd at = OpenStart(path);
  if (!at.valid()) return errno;
  std::deque<std::string> levels;
  AddLevels(levels, path);
  // "/", "." and "" have no levels and name the start folder itself, which only a folder walk
  // accepts.
  if (levels.empty()) {
    entry.folder = std::move(at);
    entry.name = ".";
    return asFolder ? 0 : EINVAL;
  }
  int links = 0;
  bool made = false;  // the level was just made by this walk
  while (!levels.empty()) {
    const std::string name = levels.front();
    const bool last = levels.size() == 1;
    // The last level of a non-folder walk is handed back unopened as a name, unless followLast is
    // set and it is a link; that link is then resolved like any other.
    if (last && !asFolder) {
      struct stat info {};
      const bool link = followLast &&
                        ::fstatat(at.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(info.st_mode);
      if (!link) {
        entry.folder = std::move(at);
        entry.name = name;
        return 0;
      }
    }
    // A link or a non-folder fails to open here and goes to the checks below.
    utils::UniqueFd next(
        ::openat(at.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.valid()) {
      at = std::move(next);
      levels.pop_front();
      made = false;
      continue;
    }
    const int error = errno;
    // A missing level is created at most once. The loop then retries the same name, and made stops
    // a second mkdirat if the open still fails. ".." is never created, and EEXIST from a
    // concurrent creator is accepted.
    if (error == ENOENT && createMissing && !made && name != "..") {
      if (::mkdirat(at.get(), name.c_str(), 0755) != 0 && errno != EEXIST) return errno;
      made = true;
      continue;
    }
    struct stat info {};
    if (::fstatat(at.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    // Not a link, so the open's own error, such as ENOTDIR, is returned.
    if (!S_ISLNK(info.st_mode)) return error;
    if (++links > kMaxLinks) return ELOOP;
    if (!LinkOfOurOwn(at.get(), info)) {
      engine::WriteSetupLog("          < Not followed, a link another user could have made: " +
                            name + " on the way to " + path + " >");
      return ELOOP;
    }
    int readError = 0;
    const std::string text = ReadLinkAt(at.get(), name, readError);
    if (readError != 0) return readError;
    // The link's level is replaced by its target's levels. An absolute target restarts at "/",
    // while a relative one goes on from the folder holding the link.
    levels.pop_front();
    AddLevels(levels, text);
    if (!text.empty() && text[0] == '/') {
      at = OpenStart("/");
      if (!at.valid()) return errno;
    }
    if (levels.empty()) levels.emplace_back(".");  // a link to "/" itself
  }
  // Reached when every level was opened as a folder, so the folder itself is the entry.
  entry.folder = std::move(at);
  entry.name = ".";
  return 0;
}

// 0 stays 0; any other return gives the errno the call left.
int Result(int result) { return result == 0 ? 0 : errno; }

std::string RandomSuffix() {
  unsigned long long value = 0;
  // A failed or short getrandom falls back to pid XOR time, which is easier to guess; the O_EXCL
  // open below still refuses a name that exists.
  if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
    value = static_cast<unsigned long long>(::getpid()) ^
            static_cast<unsigned long long>(::time(nullptr));
  char text[24];
  // Keeps the low 48 bits as 12 hex digits.
  std::snprintf(text, sizeof text, "%012llx", value & 0xffffffffffffULL);
  return text;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw utils::IoError(what + " \"" + path + "\": " + std::strerror(error));
}

bool WriteBytes(int fd, std::string_view bytes) { return utils::WriteAll(fd, bytes); }

}  // namespace

namespace {

// The folder opened last on this thread, by its path: the files of one folder follow each other
// (an install, a walk), and the walk down from "/" costs about three times the call it guards.
// It is taken again only while the path still leads the kernel to that same folder; if the path
// has since come to lead elsewhere (a link planted meanwhile), the folder is opened anew under
// the rule. What is kept is the folder the rule let through, so a swap after the check never
// steers a call.
struct LastFolder {
  std::string path;
  utils::UniqueFd fd;
  dev_t device = 0;
  ino_t inode = 0;
};
// Being thread_local, each thread keeps its own cached folder without locking.
thread_local LastFolder lastFolder;

utils::UniqueFd Duplicate(int fd) { return utils::UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

}  // namespace

int OpenGuardedParent(const std::string& path, GuardedEntry& entry, bool createMissing,
                      bool followLast) {
  const size_t slash = path.rfind('/');
  const std::string_view name =
      slash == std::string::npos ? std::string_view() : std::string_view(path).substr(slash + 1);
  // Only a plain "folder/name" path, with no creation and no following of the last link, uses the
  // cache. Paths without a slash, directly under "/", or ending in "", "." or ".." are always
  // walked.
  if (createMissing || followLast || slash == std::string::npos || slash == 0 || name.empty() ||
      name == "." || name == "..")
    return Walk(path, entry, createMissing, followLast, false);
  const std::string folder = path.substr(0, slash);
  struct stat now {};
  // stat resolves the path as the kernel does, so the same device and inode show the cached
  // descriptor is still where the path leads. A failed duplicate falls through to a fresh walk.
  if (lastFolder.fd.valid() && lastFolder.path == folder && ::stat(folder.c_str(), &now) == 0 &&
      now.st_dev == lastFolder.device && now.st_ino == lastFolder.inode) {
    entry.folder = Duplicate(lastFolder.fd.get());
    entry.name = std::string(name);
    if (entry.folder.valid()) return 0;
  }
  if (const int error = Walk(path, entry, false, false, false)) return error;
  struct stat opened {};
  // Cleared before refilling, so a failing fstat leaves no entry rather than an old one.
  lastFolder.fd.Reset();
  lastFolder.path.clear();
  if (::fstat(entry.folder.get(), &opened) == 0) {
    lastFolder.fd = Duplicate(entry.folder.get());
    lastFolder.path = folder;
    lastFolder.device = opened.st_dev;
    lastFolder.inode = opened.st_ino;
  }
  return 0;
}

// Never follows a link at the last name.
int GuardedLstat(const std::string& path, struct stat& info) {
  GuardedEntry entry;
  if (const int error = OpenGuardedParent(path, entry)) return error;
  return Result(::fstatat(entry.folder.get(), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW));
}

int GuardedUnlink(const std::string& path) {
  GuardedEntry entry;
  if (const int error = OpenGuardedParent(path, entry)) return error;
  return Result(::unlinkat(entry.folder.get(), entry.name.c_str(), 0));
}

int GuardedRemoveFolder(const std::string& path) {
  GuardedEntry entry;
  if (const int error = OpenGuardedParent(path, entry)) return error;
  return Result(::unlinkat(entry.folder.get(), entry.name.c_str(), AT_REMOVEDIR));
}

// Both parents are resolved before renameat, and the first error is returned.
int GuardedRename(const std::string& from, const std::string& to) {
  GuardedEntry source, target;
  if (const int error = OpenGuardedParent(from, source)) return error;
  if (const int error = OpenGuardedParent(to, target)) return error;
  return Result(::renameat(source.folder.get(), source.name.c_str(), target.folder.get(),
                           target.name.c_str()));
}

int GuardedSymlink(const std::string& text, const std::string& path) {
  GuardedEntry entry;
  if (const int error = OpenGuardedParent(path, entry)) return error;
  return Result(::symlinkat(text.c_str(), entry.folder.get(), entry.name.c_str()));
}

int GuardedHardLink(const std::string& existing, const std::string& path) {
  GuardedEntry source, target;
  if (const int error = OpenGuardedParent(existing, source)) return error;
  if (const int error = OpenGuardedParent(path, target)) return error;
  return Result(::linkat(source.folder.get(), source.name.c_str(), target.folder.get(),
                         target.name.c_str(), 0));
}

// Resolves every level, a link at the end included, and hands over the opened O_PATH folder
// descriptor.
int OpenGuardedFolder(const std::string& folder, utils::UniqueFd& fd) {
  GuardedEntry entry;
  const int error = Walk(folder, entry, false, true, true);
  if (error == 0) fd = std::move(entry.folder);
  return error;
}

// Creates each missing level with mode 0755, as reduced by the umask.
int GuardedMakeFolders(const std::string& folder) {
  GuardedEntry entry;
  return Walk(folder, entry, true, true, true);
}

// O_EXCL with O_NOFOLLOW gives EEXIST when anything, a link included, already has the name.
int GuardedCreateFile(const std::string& path, int flags, mode_t mode, utils::UniqueFd& fd) {
  GuardedEntry entry;
  if (const int error = OpenGuardedParent(path, entry)) return error;
  fd.Reset(::openat(entry.folder.get(), entry.name.c_str(),
                    flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  return fd.valid() ? 0 : errno;
}

namespace {

// Opens the regular file at path for reading (a link at its name resolved under the rule);
// ENOENT when nothing is there.
int OpenToRead(const std::string& path, utils::UniqueFd& fd, struct stat& info) {
  GuardedEntry entry;
  if (const int error = OpenGuardedParent(path, entry, false, true)) return error;
  // The parent walk already resolved a link at the name, so O_NOFOLLOW refuses one planted since.
  // O_NONBLOCK keeps a FIFO from blocking the open; such a file is then refused as not regular.
  fd.Reset(::openat(entry.folder.get(), entry.name.c_str(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  // The size is checked before reading, and ReadAll checks again in case the file grows meanwhile.
  return info.st_size > kMaxReadSize ? EFBIG : 0;
}

std::string ReadAll(int fd, const std::string& path) {
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // Interrupted reads are retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Cannot read", path, errno);
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (static_cast<std::int64_t>(text.size()) > kMaxReadSize) Fail("Cannot read", path, EFBIG);
  }
  return text;
}

}  // namespace

std::string GuardedReadFile(const std::string& path, bool& missing) {
  missing = false;
  utils::UniqueFd fd;
  struct stat info {};
  const int error = OpenToRead(path, fd, info);
  // Only ENOENT counts as missing; every other error throws.
  if (error == ENOENT) {
    missing = true;
    return {};
  }
  // A file refused for its size says how large it is and what the limit is.
  if (error == EFBIG)
    throw utils::IoError("Cannot read \"" + path + "\": " + std::strerror(error) + " (" +
                         std::to_string(info.st_size) + " bytes, the limit is " +
                         std::to_string(kMaxReadSize) + " bytes)");
  if (error != 0) Fail("Cannot read", path, error);
  return ReadAll(fd.get(), path);
}

void GuardedReplaceFile(const std::string& path, std::string_view bytes, mode_t newMode,
                        bool exactMode) {
  utils::FileChangeScope noteChange;
  GuardedEntry entry;
  // Without exactMode, a link at the name is followed under the rule and the file it leads to is
  // replaced. With exactMode, a link there is refused below.
  if (const int error = OpenGuardedParent(path, entry, false, !exactMode))
    Fail("Cannot write", path, error);
  const int folder = entry.folder.get();
  struct stat old {};
  const bool existed = ::fstatat(folder, entry.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!existed && errno != ENOENT) Fail("Cannot write", path, errno);
  if (existed && S_ISLNK(old.st_mode)) Fail("Refusing to write through the link", path, ELOOP);
  if (existed && !S_ISREG(old.st_mode)) Fail("Cannot write", path, EINVAL);
  // Checks write permission on the existing file with effective ids, since the rename alone needs
  // only the folder's permission.
  if (existed && ::faccessat(folder, entry.name.c_str(), W_OK, AT_EACCESS) != 0)
    Fail("Cannot write", path, errno);
  std::string temporary;
  utils::UniqueFd fd;
  // Up to 100 random names are tried, and only EEXIST leads to another try.
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temporary = "." + entry.name + "." + RandomSuffix() + ".tmp";
    fd.Reset(::openat(folder, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                      existed ? 0600 : newMode));
    if (!fd.valid() && errno != EEXIST) Fail("Cannot create a temporary file for", path, errno);
  }
  if (!fd.valid()) Fail("Cannot create a temporary file for", path, EEXIST);
  try {
    if (existed) {
      struct stat now {};
      // A failed chown is accepted when the temporary file already has the old owner, as when a
      // non-root process replaces its own file.
      if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0 &&
          (::fstat(fd.get(), &now) != 0 || now.st_uid != old.st_uid))
        Fail("Cannot keep the owner of", path, errno);
      // The mode is copied after the owner, because chown can clear set-user-ID and set-group-ID
      // bits.
      if (::fchmod(fd.get(), old.st_mode & 07777) != 0)
        Fail("Cannot keep the mode of", path, errno);
    }
    // newMode set with fchmod is not reduced by the umask.
    if (exactMode && ::fchmod(fd.get(), newMode) != 0) Fail("Cannot set the mode of", path, errno);
    if (!WriteBytes(fd.get(), bytes)) Fail("Cannot write", path, errno);
    // Synced before the rename, so the name never ends up on unwritten data after a crash.
    if (::fsync(fd.get()) != 0) Fail("Cannot flush", path, errno);
    if (!fd.Close()) Fail("Cannot write", path, errno);
    if (::renameat(folder, temporary.c_str(), folder, entry.name.c_str()) != 0)
      Fail("Cannot replace", path, errno);
  } catch (...) {
    ::unlinkat(folder, temporary.c_str(), 0);
    // The temporary file was removed and the target left untouched.
    throw;
  }
  // The folder is opened for reading so the rename within it can be synced.
  utils::UniqueFd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some file systems cannot sync a folder; the rename is then as durable as it gets.
  if (readable.valid() && ::fsync(readable.get()) != 0 && errno != EINVAL && errno != EROFS)
    Fail("Cannot flush the folder of", path, errno);
}

void GuardedCopyNewFile(const std::string& from, const std::string& to, int mode) {
  utils::FileChangeScope noteChange;
  utils::UniqueFd source;
  struct stat info {};
  if (const int error = OpenToRead(from, source, info)) Fail("Cannot read", from, error);
  const std::string bytes = ReadAll(source.get(), from);
  utils::UniqueFd fd;
  if (const int error = GuardedCreateFile(to, O_WRONLY | O_NOCTTY, 0600, fd))
    Fail("Cannot create", to, error);
  // The access time becomes now, and the modification time is copied from the source.
  const struct timespec times[2] = {{0, UTIME_NOW}, info.st_mtim};
  // A negative mode keeps the source's permission bits.
  const mode_t wanted = mode >= 0 ? static_cast<mode_t>(mode) : info.st_mode;
  if (!WriteBytes(fd.get(), bytes) || ::fchmod(fd.get(), wanted & 07777) != 0 ||
      ::futimens(fd.get(), times) != 0 || !fd.Close()) {
    const int error = errno;
    // The partly written copy is removed; errno was saved first because the unlink can change it.
    GuardedUnlink(to);
    Fail("Cannot write", to, error);
  }
}

}  // namespace native
