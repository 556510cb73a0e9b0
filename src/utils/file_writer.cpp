#include "utils/file_writer.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "utils/errors.h"
#include "utils/file_change_count.h"
#include "utils/file_ops.h"
#include "utils/folder_walk.h"

namespace utils {
namespace {

std::string Reason(int error) { return std::strerror(error); }

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
  throw IoError(what + " \"" + path + "\": " + Reason(error));
}

// The file a write to path really replaces: the one a link names, or path itself (also for a
// dangling link, which then becomes a file).
std::string ResolvedTarget(const std::string& path) {
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string RandomSuffix() {
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // A fixed suffix would still be safe (O_EXCL); only the retry loop would be longer.
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
  }
  char text[13];
  for (size_t i = 0; i < sizeof bytes; ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
  return text;
}

// A new file beside target, never an existing one and never through a link.
UniqueFd CreateTemporary(const std::string& target, mode_t mode, std::string& name) {
  const std::string folder = FolderOf(target);
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/." + base + "." + RandomSuffix() + ".tmp";
    const int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) return UniqueFd(fd);
    if (errno != EEXIST) Fail("Cannot create a temporary file for", target, errno);
  }
  Fail("Cannot create a temporary file for", target, EEXIST);
}

UniqueFd OpenFolderOf(const std::string& folder, const std::string& target) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) Fail("Cannot open the folder of", target, errno);
  return fd;
}

void SyncFolder(const std::string& folder, const std::string& target) {
  UniqueFd fd = OpenFolderOf(folder, target);
  // Some file systems cannot sync a folder at all; the rename is then as durable as it gets.
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) {
    Fail("Cannot flush the folder of", target, errno);
  }
}

// Up to this many files a SyncPoint syncs one by one (each may cost a journal commit, about a
// millisecond on a disk here); past it one sync of the file system costs less.
constexpr size_t kFilesSyncedOneByOne = 16;

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

namespace {

// How a replacement treats what it finds at the path.
struct ReplaceRules {
  mode_t newFileMode = 0644;
  bool ownedFile = false;  // a link is refused, and the mode is newFileMode also for an old file
  // The new bytes when known: an owned file that holds them already is left as it is.
  std::optional<std::string_view> bytes;
};

std::function<void(int)> WriterOf(const std::string& path, std::string_view bytes) {
  return [&path, bytes](int fd) {
    if (!WriteAll(fd, bytes)) Fail("Cannot write", path, errno);
  };
}

// Whether the file found as old holds exactly bytes. Nothing is written to it then, so no write
// of this call is left to sync (a sync would still cost the disk a cache flush).
bool HoldsAlready(const std::string& path, const struct stat& old, std::string_view bytes) {
  if (!S_ISREG(old.st_mode) || static_cast<size_t>(old.st_size) != bytes.size()) return false;
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  // Reading need not touch the access time, which would leave the inode to be written.
  UniqueFd fd(::open(path.c_str(), kFlags | O_NOATIME));
  if (!fd.valid() && errno == EPERM) fd = UniqueFd(::open(path.c_str(), kFlags));
  struct stat now {};
  if (!fd.valid() || ::fstat(fd.get(), &now) != 0 || now.st_ino != old.st_ino ||
      now.st_dev != old.st_dev || now.st_size != old.st_size)
    return false;
  std::string held(bytes.size(), '\0');
  size_t done = 0;
  while (done < held.size()) {
    const ssize_t n = ::read(fd.get(), held.data() + done, held.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return held == bytes;
}

void Replace(const std::string& path, const std::function<void(int fd)>& fill,
             const ReplaceRules& rules, SyncPoint* later = nullptr) {
  FileChangeScope noteChange;
  if (path.empty()) throw IoError("Cannot write a file without a name");
  struct stat old {};
  if (rules.ownedFile && ::lstat(path.c_str(), &old) == 0 && S_ISLNK(old.st_mode))
    throw IoError("Refusing to write through the link \"" + path + "\"");
  // An owned file is never reached through a link: the rename below replaces whatever entry
  // stands at the path, even one planted after the check.
  const std::string target = rules.ownedFile ? path : ResolvedTarget(path);
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) Fail("Cannot write", path, errno);
  if (existed && !S_ISREG(old.st_mode)) throw IoError("Not a regular file: \"" + path + "\"");
  // Replacing by rename needs only the folder's permission; a file the user may not write
  // stays protected as it would be with an in-place write.
  if (existed && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    Fail("Cannot write", path, errno);
  }
  // The same state written twice in a run (at "Apply Changes" and at its end) is written once.
  if (existed && rules.ownedFile && rules.bytes && (old.st_mode & 07777) == rules.newFileMode &&
      HoldsAlready(target, old, *rules.bytes))
    return;

  // An owned file given a point waits for it at its temporary name. Otherwise only a new file
  // waits for the point: a file that is replaced keeps its old content until the new one is on
  // the disk, whatever happens before the point is reached.
  const bool renameAtPoint = later != nullptr && rules.ownedFile;
  if (existed && !renameAtPoint) later = nullptr;
  std::string temporary;
  UniqueFd fd = CreateTemporary(target, existed ? 0600 : rules.newFileMode, temporary);
  try {
    if (existed) {
      if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
        // An ordinary user may keep the owner (itself) but not always the group.
        struct stat now {};
        if (::fstat(fd.get(), &now) != 0 || now.st_uid != old.st_uid) {
          Fail("Cannot keep the owner of", path, errno);
        }
      }
      if (!rules.ownedFile && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        Fail("Cannot keep the mode of", path, errno);
    }
    // The runtime decides who may read its own files, whatever the umask or an old file says.
    if (rules.ownedFile && ::fchmod(fd.get(), rules.newFileMode) != 0)
      Fail("Cannot set the mode of", path, errno);
    fill(fd.get());
    if (later == nullptr && ::fsync(fd.get()) != 0) Fail("Cannot flush", path, errno);
    if (!fd.Close()) Fail("Cannot write", path, errno);
    if (renameAtPoint) {
      later->AddReplacement(temporary, target);
      return;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) Fail("Cannot replace", path, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  if (later != nullptr)
    later->Add(target);
  else
    SyncFolder(FolderOf(target), path);
}

}  // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t newFileMode) {
  Replace(path, WriterOf(path, bytes), ReplaceRules{newFileMode, false, std::nullopt});
}

void ReplaceFileWith(const std::string& path, const std::function<void(int fd)>& fill,
                     mode_t newFileMode, SyncPoint* later) {
  Replace(path, fill, ReplaceRules{newFileMode, false, std::nullopt}, later);
}

void StartWritingOut(int fd) {
  // Only a hint: whatever it could not start, the sync after it writes.
  (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

size_t SyncFilesTogether(const std::vector<int>& fds) {
  for (const int fd : fds) StartWritingOut(fd);
  for (size_t i = 0; i < fds.size(); ++i)
    if (::fsync(fds[i]) != 0) return i;
  return fds.size();
}

namespace {

// The folders of the files, each once, with the first file written to it (for a message).
void FoldersOf(const std::vector<std::string>& files, std::vector<std::string>& folders,
               std::vector<std::string>& firstFiles) {
  std::unordered_set<std::string> seen;
  for (const std::string& file : files) {
    std::string folder = FolderOf(file);
    if (!seen.insert(folder).second) continue;
    folders.push_back(std::move(folder));
    firstFiles.push_back(file);
  }
}

void SyncFoldersOf(const std::vector<std::string>& files) {
  std::vector<std::string> folders, firstFiles;
  FoldersOf(files, folders, firstFiles);
  for (size_t i = 0; i < folders.size(); ++i) SyncFolder(folders[i], firstFiles[i]);
}

// The files and folders below a folder; a link counts as an entry of its folder only (the
// folder's own sync covers it).
class TreeEntries : public FolderVisitor {
 public:
  bool ShouldEnter(const WalkedFolder&, const FolderEntry& entry) override { return !entry.isLink; }
  bool Visit(const WalkedFolder& folder, const FolderEntry& entry, SubFolderWalk) override {
    if (!entry.isLink) paths.push_back(folder.path + entry.name);
    return true;
  }
  std::vector<std::string> paths;
};

// Syncs a few files or folders together; false (nothing raised) when one of them may not be
// opened by this process (a mode that denies its owner reading).
bool SyncOneByOne(const std::vector<std::string>& paths) {
  std::vector<UniqueFd> open;
  std::vector<int> fds;
  for (const std::string& path : paths) {
    open.emplace_back(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!open.back().valid() && errno == EACCES) return false;
    if (!open.back().valid()) Fail("Cannot flush", path, errno);
    fds.push_back(open.back().get());
  }
  const size_t failed = SyncFilesTogether(fds);
  if (failed < paths.size()) Fail("Cannot flush", paths[failed], errno);
  return true;
}

// Makes the paths' data durable: a few one by one with their writes started together (answers
// true: their folders are still to be synced), more, or a file its owner may not read, by one
// sync of each file system that holds them (answers false: their folders went with it).
bool SyncData(const std::vector<std::string>& paths) {
  if (paths.size() <= kFilesSyncedOneByOne && SyncOneByOne(paths)) return true;
  std::vector<std::string> folders, firstPaths;
  FoldersOf(paths, folders, firstPaths);
  std::vector<dev_t> synced;
  for (size_t i = 0; i < folders.size(); ++i) {
    UniqueFd fd = OpenFolderOf(folders[i], firstPaths[i]);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) Fail("Cannot open the folder of", firstPaths[i], errno);
    if (std::find(synced.begin(), synced.end(), info.st_dev) != synced.end()) continue;
    if (::syncfs(fd.get()) != 0) Fail("Cannot flush", firstPaths[i], errno);
    synced.push_back(info.st_dev);
  }
  return false;
}

}  // namespace

SyncPoint::~SyncPoint() {
  for (const Replacement& replacement : replacements_) ::unlink(replacement.temporary.c_str());
}

void SyncPoint::Add(const std::string& path) {
  const std::lock_guard<std::mutex> hold(mutex_);
  files_.push_back(path);
}

void SyncPoint::AddTree(const std::string& folder) {
  TreeEntries tree;
  WalkFolderTree(folder, tree);
  const std::lock_guard<std::mutex> hold(mutex_);
  files_.push_back(folder);
  files_.insert(files_.end(), tree.paths.begin(), tree.paths.end());
}

void SyncPoint::AddReplacement(const std::string& temporary, const std::string& target) {
  const std::lock_guard<std::mutex> hold(mutex_);
  replacements_.push_back(Replacement{temporary, target, step_});
}

void SyncPoint::Then() {
  const std::lock_guard<std::mutex> hold(mutex_);
  ++step_;
}

void SyncPoint::StartWrites() {
  std::vector<std::string> files;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    files = files_;
  }
  writeOut_.Start(std::move(files));
}

void SyncPoint::Reach() {
  FileChangeScope noteChange;
  writeOut_.Finish();
  std::vector<std::string> files;
  std::vector<Replacement> pending;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    files.swap(files_);
    pending.swap(replacements_);
    step_ = 0;
  }
  size_t next = 0;  // the first replacement not renamed
  try {
    std::vector<std::string> data = files;
    for (const Replacement& replacement : pending) data.push_back(replacement.temporary);
    // The new files' folders are synced with the first step's (one sync of each folder).
    std::vector<std::string> entries = SyncData(data) ? files : std::vector<std::string>{};
    do {
      const size_t step = next < pending.size() ? pending[next].step : 0;
      for (; next < pending.size() && pending[next].step == step; ++next) {
        const Replacement& replacement = pending[next];
        if (::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0)
          Fail("Cannot replace", replacement.target, errno);
        entries.push_back(replacement.target);
      }
      SyncFoldersOf(entries);
      entries.clear();
    } while (next < pending.size());
  } catch (...) {
    for (; next < pending.size(); ++next) ::unlink(pending[next].temporary.c_str());
    throw;
  }
}

void ReplaceOwnedFile(const std::string& path, std::string_view bytes, mode_t mode,
                      SyncPoint* later) {
  Replace(path, WriterOf(path, bytes), ReplaceRules{mode, true, bytes}, later);
}

bool OwnedFoldersBelow(const std::string& root, const std::string& folders, bool create) {
  FileChangeScope noteChange;
  // The folders are appended to root as it stands, as the path of the file will be.
  if (create && !root.empty() && !ForceDirectories(FolderOf(root + "x")))
    Fail("Cannot create the folder", root, errno);
  std::string current = root;
  size_t start = 0;
  while (start < folders.size()) {
    size_t end = folders.find('/', start);
    if (end == std::string::npos) end = folders.size();
    if (end > start) {
      current.append(folders, start, end - start);
      if (create && ::mkdir(current.c_str(), 0777) != 0 && errno != EEXIST)
        Fail("Cannot create the folder", current, errno);
      struct stat info {};
      if (::lstat(current.c_str(), &info) != 0) {
        if (errno == ENOENT && !create) return false;
        Fail("Cannot reach the folder", current, errno);
      }
      if (S_ISLNK(info.st_mode))
        throw IoError("Refusing to write through the link \"" + current + "\"");
      if (!S_ISDIR(info.st_mode)) throw IoError("Not a folder: \"" + current + "\"");
      current += '/';
    }
    start = end + 1;
  }
  return true;
}

void AppendWriter::Open(const std::string& path, mode_t mode, Flush flush, Existing existing) {
  Close();
  // Non-blocking, so that a named pipe without a reader cannot hang the open.
  int flags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  if (existing == Existing::kEmpty) flags |= O_TRUNC;
  UniqueFd fd(::open(path.c_str(), flags, mode));
  if (!fd.valid()) Fail("Cannot open", path, errno);
  if (existing == Existing::kEmpty) NoteFileChange();
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) Fail("Cannot open", path, errno);
  if (!S_ISREG(info.st_mode)) throw IoError("Not a regular file: \"" + path + "\"");
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    Fail("Cannot open", path, errno);
  }
  fd_ = std::move(fd);
  path_ = path;
  flush_ = flush;
}

void AppendWriter::Append(std::string_view record) {
  if (!fd_.valid()) throw IoError("Cannot append to a file that is not open");
  if (!WriteAll(fd_.get(), record)) Fail("Cannot append to", path_, errno);
  if (flush_ == Flush::kToDisk && ::fdatasync(fd_.get()) != 0) Fail("Cannot flush", path_, errno);
}

void AppendWriter::Close() {
  if (!fd_.valid()) return;
  if (!fd_.Close()) Fail("Cannot close", path_, errno);
}

}  // namespace utils
