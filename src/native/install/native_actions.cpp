#include "native/install/native_actions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/support/trace_log.h"
#include "native/guarded_paths.h"
#include "native/install/delete_files_action.h"
#include "native/install/edit_ini_action.h"
#include "native/install/file_type_action.h"
#include "native/install/link_action.h"
#include "native/install/local_file_copy.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"
#include "native/install/shortcut_action.h"
#include "native/install/undo_log.h"
#include "native/signed_media.h"
#include "utils/absolute_paths.h"
#include "utils/backup_names.h"
#include "utils/comma_text.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/unique_fd.h"

namespace native {
namespace {

constexpr size_t kCopyChunk = 8 * 1024 * 1024;
constexpr const char* kNewHeader = "NEWHEADER";

void Trace(const std::string& line) { engine::WriteSetupLog("        " + line); }

struct stat StatOf(const std::string& path, bool& exists) {
  struct stat info {};
  exists = ::lstat(path.c_str(), &info) == 0;
  return info;
}

bool SomethingAt(const std::string& path) {
  bool exists = false;
  StatOf(path, exists);
  return exists;
}

// A copy a killed run left unfinished: a regular file without any permission bits that the logs
// name with a record of a run that never committed. The mode alone proves nothing (a user's
// file may have no permission bits).
bool UnfinishedCopy(const std::string& path) {
  bool exists = false;
  const struct stat info = StatOf(path, exists);
  return exists && S_ISREG(info.st_mode) && (info.st_mode & 07777) == 0 &&
         UndoLog().NamedByUnfinishedRun(path);
}

// Creates every missing level, the shallowest first; 0 or the errno of the failing level.
int MakeFolders(const std::string& path) {
  if (HasLineBreak(path) || path.empty()) return EINVAL;
  return GuardedMakeFolders(path);
}

// What one placement did, so that a failure can take it back.
struct Placement {
  std::string backup;
  bool recorded = false;
};

void TakeBack(const std::string& target, const Placement& placement, bool created) {
  if (created) GuardedUnlink(target);
  if (placement.recorded) UndoLog().DropLastNativeLogEntry();
  PutBack(target, placement.backup);
}

int CopyContents(NativeThread& thread, int from, int to, off_t size) {
  off_t done = 0;
  bool plain = false;
  std::vector<char> buffer;
  while (done < size) {
    if (thread.StopRequested()) return ECANCELED;
    const size_t chunk = static_cast<size_t>(std::min<off_t>(kCopyChunk, size - done));
    ssize_t n = -1;
    if (!plain) {
      n = ::copy_file_range(from, nullptr, to, nullptr, chunk, 0);
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        plain = true;
        buffer.resize(1024 * 1024);
        continue;
      }
    } else {
      n = ::read(from, buffer.data(), std::min(buffer.size(), chunk));
      if (n > 0) {
        for (ssize_t written = 0; written < n;) {
          ssize_t w = ::write(to, buffer.data() + written, static_cast<size_t>(n - written));
          if (w < 0 && errno == EINTR) continue;
          if (w <= 0) return errno ? errno : EIO;
          written += w;
        }
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;  // the source got shorter meanwhile
    done += n;
  }
  return 0;
}

// What the copy's mode will let this process execute (it owns the copy).
bool ExecutableForUs(mode_t mode) { return (mode & (::geteuid() == 0 ? 0111 : S_IXUSR)) != 0; }

// Signed media keep an executable's first byte toggled; the copy gets it back before it gets its
// permission bits, so a copy that looks finished is never still scrambled.
int ToggleFirstByte(int fd) {
  unsigned char first = 0;
  const ssize_t n = ::pread(fd, &first, 1, 0);
  if (n < 0) return errno;
  if (n == 0) return 0;
  first ^= kSignedMediaFirstByteToggle;
  return ::pwrite(fd, &first, 1, 0) == 1 ? 0 : (errno ? errno : EIO);
}

// A source opened for copying.
struct Source {
  utils::UniqueFd fd;
  struct stat info {};
};

// A link is followed, unless followLinks is false: a link then answers ELOOP. Never blocks on a
// named pipe, which answers EINVAL as everything else that is not a regular file.
int OpenSource(const std::string& source, Source& opened, bool followLinks = true) {
  const int links = followLinks ? 0 : O_NOFOLLOW;
  opened.fd.Reset(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | links));
  if (!opened.fd.valid() || ::fstat(opened.fd.get(), &opened.info) != 0) return errno;
  return S_ISREG(opened.info.st_mode) ? 0 : EINVAL;
}

// Creates target under its final name (O_EXCL|O_NOFOLLOW: never over or through anything) and
// fills it; its record is written already. Created without any permission bits, which it gets
// only once its contents are complete: a copy cut short by a kill is known as unfinished by the
// next run (UnfinishedCopy). A failure after the creation removes the file again.
int CreateCopy(NativeThread& thread, const Source& from, const std::string& target,
               bool signedMedia, bool& created) {
  created = false;
  utils::UniqueFd to;
  if (const int error = GuardedCreateFile(target, O_RDWR, 0, to)) return error;
  created = true;
  int error = CopyContents(thread, from.fd.get(), to.get(), from.info.st_size);
  if (error == 0 && signedMedia && ExecutableForUs(from.info.st_mode))
    error = ToggleFirstByte(to.get());
  const struct timespec times[2] = {from.info.st_atim, from.info.st_mtim};
  if (error == 0 &&
      (::fchmod(to.get(), from.info.st_mode & 07777) != 0 || ::futimens(to.get(), times) != 0))
    error = errno;
  if (error == 0 && !to.Close()) error = errno ? errno : EIO;
  if (error != 0) GuardedUnlink(target);
  return error;
}

// Creates target as a copy of source: whatever is in the way is renamed aside first (recorded
// before the rename), the new file is recorded (when record) before it is created. Any failure
// takes every step back. Answers 0 or an errno.
int PlaceCopy(NativeThread& thread, const std::string& source, const std::string& target,
              bool record, bool signedMedia, std::int64_t* copiedBytes = nullptr) {
  if (HasLineBreak(target)) return EINVAL;
  Source from;
  if (const int error = OpenSource(source, from)) return error;
  Placement placement;
  if (const int error = PutAside(target, placement.backup)) return error;
  if (record) {
    UndoLog().LogNativeAction("Create File", target);
    placement.recorded = true;
  }
  bool created = false;
  const int error = CreateCopy(thread, from, target, signedMedia, created);
  if (error != 0) TakeBack(target, placement, false);
  if (error == 0 && copiedBytes) *copiedBytes = from.info.st_size;
  return error;
}

bool CreateFolderAction(NativeThread& thread, const std::vector<std::string>& record) {
  const std::string path = record.empty() ? std::string() : record[0];
  if (!AdvanceNativeProgress(thread, 1024, path)) return false;
  const size_t before = UndoLog().RunRecords().size();
  // A path no record can hold goes to the error processor as the failure of MakeFolders.
  if (!HasLineBreak(path)) UndoLog().LogNativeAction("Create Folder", path);
  const bool recorded = UndoLog().RunRecords().size() > before;
  RetryOutcome outcome = RunRetryLoop(
      thread, path, [&] { return MakeFolders(path); },
      [&] { return !HasLineBreak(path) && utils::IsFolder(path); });
  if (outcome.done) {
    Trace("< " + path + " >");
  } else if (recorded) {
    UndoLog().DropLastNativeLogEntry();
  }
  return !outcome.aborted;
}

// The file pairs of an "Install Files" group: after its (key, "NEWHEADER") pair up to the next
// header; a key that is not there starts at the first pair.
std::pair<size_t, size_t> GroupRange(const std::vector<std::string>& list, const std::string& key) {
  const size_t pairs = list.size() / 2;
  size_t start = 0;
  for (size_t i = 0; i < pairs; ++i)
    if (list[2 * i + 1] == kNewHeader && list[2 * i] == key) {
      start = i + 1;
      break;
    }
  size_t end = start;
  while (end < pairs && list[2 * end + 1] != kNewHeader) ++end;
  return {start, end};
}

// "Install Files": the file pairs of the action's group, in order. Targets with nothing in
// their way are done in batches whose "Create File" records go to the logs in one write per file
// (before any of them is created); a target with something in its way is decided and placed on
// its own.
class FileInstaller {
 public:
  FileInstaller(NativeThread& thread, std::vector<std::string> fields) : thread_(thread) {
    fields.resize(std::max<size_t>(fields.size(), 10));
    groupKey_ = fields[0];
    targetRoot_ = utils::IncludeDelimiterIfAny(fields[1]);
    failUnlessInstalled_ = fields[5] == "TRUE";
    noUndoForExisting_ = fields[7] == "TRUE";
    noUndoAtAll_ = fields[8] == "TRUE";
    skipExisting_ = fields[9] == "TRUE";
  }

  bool Run() {
    auto [pair, last] = GroupRange(list_, groupKey_);
    while (pair < last) {
      std::vector<FilePair> batch;
      while (pair + batch.size() < last && batch.size() < kRecordBatch) {
        FilePair next = PairAt(pair + batch.size());
        if (HasLineBreak(next.target) || SomethingAt(next.target)) break;
        batch.push_back(std::move(next));
      }
      if (batch.empty()) {
        if (!InstallInTheWay(PairAt(pair++))) return false;
        continue;
      }
      // The folders first: their records must come before those of the files in them.
      std::vector<FilePair> placeable;
      std::vector<std::string> targets;
      for (auto& file : batch) {
        if (!folders_.Ensure(file.folder)) return false;
        if (folders_.Failed(file.folder)) {
          if (failUnlessInstalled_) return false;
          continue;
        }
        targets.push_back(file.target);
        placeable.push_back(std::move(file));
      }
      const size_t firstRecord = noUndoAtAll_ ? kNoRecord : UndoLog().LogCreatedFiles(targets);
      for (size_t i = 0; i < placeable.size(); ++i)
        if (!InstallFresh(placeable[i], firstRecord == kNoRecord ? kNoRecord : firstRecord + i))
          return false;
      pair += batch.size();
    }
    return true;
  }

 private:
  struct FilePair {
    std::string source, folder, target;
  };

  FilePair PairAt(size_t pair) const {
    const std::string folder = utils::IncludeDelimiterIfAny(targetRoot_ + list_[2 * pair + 1]);
    return {dataFolder_ + list_[2 * pair], folder, folder + utils::FileNameOf(list_[2 * pair])};
  }

  // A target that was free when its record was written: created without a look at anything
  // else. When that fails (something appeared meanwhile, no room, ...) the record is voided and
  // the file goes the general way, which decides and reports.
  bool InstallFresh(const FilePair& file, size_t record) {
    // The copied size is added only after success, so a failure has no progress to take back.
    if (!AdvanceNativeProgress(thread_, 0, file.target)) return false;
    std::int64_t bytes = 0;
    if (CopyOntoFreeTarget(thread_, file.source, file.target, true, signedMedia_, &bytes) == 0) {
      AdvanceNativeProgress(thread_, bytes, "$IGNORE$");
      Trace("< " + file.target + " >");
      return true;
    }
    UndoLog().VoidRecord(record);
    return InstallInTheWay(file);
  }

  bool InstallInTheWay(const FilePair& file) {
    const std::string& target = file.target;
    if (!AdvanceNativeProgress(thread_, 0, target)) return false;
    const bool existed = SomethingAt(target);
    const bool unfinished = existed && UnfinishedCopy(target);
    if (skipExisting_ && existed && !unfinished) return true;
    bool copy = true;
    if (unfinished)
      Trace("< Replacing an unfinished copy: " + target + " >");
    else if (existed && NativeOverwriteProcessor(thread_, file.source, target, copy))
      return false;  // (nothing in the way: the processor would copy without asking)
    if (!copy) {
      if (!failUnlessInstalled_) return true;
      Trace("< " + thread_.FailureText + " >");
      return false;
    }
    if (!folders_.Ensure(file.folder)) return false;
    if (folders_.Failed(file.folder)) return !failUnlessInstalled_;  // its failure was reported
    const bool recordIt = !noUndoAtAll_ && !(noUndoForExisting_ && existed);
    RetryOutcome outcome = RunRetryLoop(
        thread_, target,
        [&] {
          BackupNativeProgress(thread_);
          AdvanceNativeProgress(thread_, 0, target);
          std::int64_t bytes = -1;
          const int error = PlaceCopy(thread_, file.source, target, recordIt, signedMedia_, &bytes);
          if (error != 0) {
            RestoreNativeProgress(thread_);
            return error;
          }
          AdvanceNativeProgress(thread_, bytes, "$IGNORE$");
          return 0;
        },
        [] { return false; });  // a failed placement took itself back: nothing was installed
    if (outcome.aborted) return false;
    if (!outcome.done && failUnlessInstalled_) return false;
    Trace("< " + target + " >");
    return true;
  }

  NativeThread& thread_;
  const std::vector<std::string>& list_ = engine::Globals().database.installFilesList;
  const std::string dataFolder_ = utils::IncludeDelimiterIfAny(engine::Globals().dataFolder);
  TargetFolders folders_{thread_};
  std::string groupKey_, targetRoot_;
  bool failUnlessInstalled_ = false, noUndoForExisting_ = false, noUndoAtAll_ = false,
       skipExisting_ = false;
  const bool signedMedia_ = IsSignedMediaBuild();  // executables come back unscrambled
};

// The fields of each action that name a place it changes (or, for a move, empties).
struct PathFields {
  const char* action;
  std::initializer_list<size_t> fields;
};
constexpr PathFields kPathFields[] = {
    {"Create Folder", {0}},
    {"Install Files", {1}},
    {"Create Shortcut", {2}},
    {"Create Link", {0}},
    {"Copy/Move Local Files", {0, 2}},
    {"Edit INI File", {0}},
    {"Delete Files", {0}},
};

// The action's record with its places made absolute, as the process resolves them now: the
// action works on and records the same absolute paths, so a rollback or an uninstall, run from
// anywhere, finds them (and a record never holds a "." or ".." level).
std::vector<std::string> WithAbsolutePaths(const std::string& action,
                                           const std::string& recordText) {
  std::vector<std::string> record = utils::FromCommaText(recordText);
  for (const auto& entry : kPathFields) {
    if (action != entry.action) continue;
    for (size_t field : entry.fields)
      if (field < record.size()) record[field] = utils::AbsoluteFromCurrentFolder(record[field]);
  }
  return record;
}

}  // namespace

std::string BackupNameFor(const std::string& target) {
  static std::atomic<std::uint64_t> counter{std::random_device{}()};
  const std::uint64_t tag = counter.fetch_add(0x9E3779B97F4A7C15ULL);
  std::string name = utils::FileNameOf(target);
  if (name.size() > 200) name.resize(200);
  // In the engine's own folder the name needs no hiding: no step of a run looks there.
  const std::string folder = UndoLog().BackupFolderFor(target);
  if (!folder.empty()) return folder + utils::BackupTag(tag) + "-" + name;
  return utils::FolderPartOf(target) + utils::InPlaceBackupName(name, tag);
}

int PutAside(const std::string& target, std::string& backup) {
  backup.clear();
  struct stat targetInfo {};
  if (const int error = GuardedLstat(target, targetInfo)) return error == ENOENT ? 0 : error;
  if (S_ISDIR(targetInfo.st_mode)) return EISDIR;
  const std::string aside = BackupNameFor(target);
  UndoLog().LogBackup(target, aside);
  if (const int error = GuardedRename(target, aside)) {
    UndoLog().DropLastNativeLogEntry();
    return error;
  }
  backup = aside;
  return 0;
}

void PutBack(const std::string& target, const std::string& backup) {
  if (backup.empty()) return;
  GuardedRename(backup, target);
  UndoLog().DropLastNativeLogEntry();
}

int PlaceCopyOf(NativeThread& thread, const std::string& source, const std::string& target) {
  return PlaceCopy(thread, source, target, true, false);
}

int CopyOntoFreeTarget(NativeThread& thread, const std::string& source, const std::string& target,
                       bool followLinks, bool signedMedia, std::int64_t* copiedBytes) {
  Source from;
  if (const int error = OpenSource(source, from, followLinks)) return error;
  bool created = false;
  const int error = CreateCopy(thread, from, target, signedMedia, created);
  if (error == 0 && copiedBytes) *copiedBytes = from.info.st_size;
  return error;
}

bool ProcessNativeAction(NativeThread& thread) {
  const std::string action = thread.Section;
  Trace("<" + action + ">");
  const std::vector<std::string> record = WithAbsolutePaths(action, thread.RecordText);
  bool done = true;
  if (action == "Write Registry") {
    Trace("< Write Registry Skipped >");
  } else if (action == "Create Folder") {
    done = CreateFolderAction(thread, record);
  } else if (action == "Install Files") {
    done = FileInstaller(thread, record).Run();
  } else if (action == "Create Shortcut") {
    done = CreateShortcutAction(thread, record);
  } else if (action == "Create File Type") {
    done = CreateFileTypeAction(thread, record);
  } else if (action == "Create Link") {
    done = CreateLinkAction(thread, record);
  } else if (action == "Copy/Move Local Files") {
    done = CopyMoveLocalFiles(thread, record);
  } else if (action == "Edit INI File") {
    done = EditIniFileAction(thread, record);
  } else if (action == "Delete Files") {
    done = DeleteFilesAction(thread, record);
  }
  if (done) Trace("</" + action + ">");
  return done;
}

bool TargetFolders::Ensure(const std::string& folder) {
  if (folder == known_) return true;
  if (!Failed(folder) && !utils::IsFolder(folder)) {
    if (!NativeCreateFolder(thread_, folder)) return false;
    if (!utils::IsFolder(folder)) failed_.push_back(utils::IncludeDelimiterIfAny(folder));
  }
  known_ = folder;
  return true;
}

bool TargetFolders::Failed(const std::string& folder) const {
  const std::string inner = utils::IncludeDelimiterIfAny(folder);
  for (const std::string& failed : failed_)
    if (inner.compare(0, failed.size(), failed) == 0) return true;
  return false;
}

bool NativeCreateFolder(NativeThread& thread, const std::string& path) {
  return RunNativeActionWith(thread, "Create Folder", utils::ToCommaText({path}));
}

bool RunNativeActionWith(NativeThread& thread, const std::string& action,
                         const std::string& recordText) {
  const std::string section = std::exchange(thread.Section, action);
  const std::string record = std::exchange(thread.RecordText, recordText);
  bool done = false;
  try {
    done = ProcessNativeAction(thread);
  } catch (...) {
    thread.Section = section;
    thread.RecordText = record;
    throw;
  }
  thread.Section = section;
  thread.RecordText = record;
  return done;
}

bool CopyFileLogged(NativeThread& thread, const std::string& source, const std::string& target,
                    bool failIfExists) {
  if (failIfExists && SomethingAt(target)) return false;
  return PlaceCopy(thread, source, target, true, false) == 0;
}

}  // namespace native
