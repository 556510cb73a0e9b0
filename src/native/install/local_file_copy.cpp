#include "native/install/local_file_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "engine/support/trace_log.h"
#include "native/guarded_paths.h"
#include "native/install/native_actions.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"
#include "native/install/paced_progress.h"
#include "native/install/undo_log.h"
#include "utils/file_move.h"
#include "utils/file_ops.h"
#include "utils/file_search.h"
#include "utils/path_text.h"

namespace native {
namespace {

constexpr std::int64_t kCopyMoveWeight = 1048576;

void Trace(const std::string& line) { engine::WriteSetupLog("        " + line); }

// The per-file line, built only when a log keeps it.
void TracePlaced(const std::string& file, const std::string& target) {
  if (engine::TraceLogWanted()) Trace("< " + file + " -> " + target + " >");
}

bool Lstat(const std::string& path, struct stat& info) { return ::lstat(path.c_str(), &info) == 0; }

bool HasWildcard(const std::string& text) { return text.find_first_of("?*") != std::string::npos; }

bool IsLink(const std::string& path) {
  struct stat info {};
  return Lstat(path, info) && S_ISLNK(info.st_mode);
}

// The same file under two names (the target is the source itself, or a hard link of it).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return Lstat(a, first) && Lstat(b, second) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::string LinkText(const std::string& path, int& error) {
  std::string text(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  error = n < 0 ? errno : 0;
  text.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return text;
}

// A link made at target with the text of the link at source; never over anything. 0 or an
// errno.
int MakeLinkCopy(const std::string& source, const std::string& target) {
  int error = 0;
  const std::string text = LinkText(source, error);
  if (error != 0) return error;
  return GuardedSymlink(text, target);
}

// A link copied as a link with the same text; what is in the way is put aside first.
int PlaceLinkCopy(const std::string& source, const std::string& target) {
  if (HasLineBreak(target)) return EINVAL;  // the record would span two lines
  std::string backup;
  if (const int error = PutAside(target, backup)) return error;
  UndoLog().LogNativeAction("Create File", target);
  const int error = MakeLinkCopy(source, target);
  if (error == 0) return 0;
  UndoLog().DropLastNativeLogEntry();
  PutBack(target, backup);
  return error;
}

// The move is recorded before it is made, so a rollback can bring the file back.
int PlaceMove(const std::string& source, const std::string& target) {
  if (HasLineBreak(source) || HasLineBreak(target)) return EINVAL;  // as PlaceLinkCopy
  std::string backup;
  if (const int error = PutAside(target, backup)) return error;
  UndoLog().LogMove(target, source);
  const int error = MoveOneFile(source, target);
  if (error == 0) return 0;
  // A copy across file systems that could not delete its source leaves both: the copy goes.
  if (utils::EntryExists(source) && utils::EntryExists(target)) GuardedUnlink(target);
  UndoLog().DropLastNativeLogEntry();
  PutBack(target, backup);
  return error;
}

// One file found and where it goes.
struct Placing {
  std::string file, folder, target;
};

class LocalFileCopier {
 public:
  LocalFileCopier(NativeThread& thread, std::vector<std::string> fields) : thread_(thread) {
    fields.resize(std::max<size_t>(fields.size(), 6));
    source_ = utils::IncludeDelimiterIfAny(fields[0]);
    mask_ = fields[1];
    target_ = utils::IncludeDelimiterIfAny(fields[2]);
    const std::string& flags = fields[3];
    const size_t bar = flags.find('|');
    copy_ = flags.substr(0, bar) == "TRUE";
    noFollow_ = bar != std::string::npos && flags.substr(bar + 1) == "TRUE";
    recursive_ = fields[4] == "TRUE";
    newName_ = HasWildcard(mask_) || HasWildcard(fields[5]) ? std::string() : fields[5];
  }

  // The files go in batches whose records are written together; then each is placed at once
  // where its target is free (the creation or rename itself refuses anything in the way, so the
  // target is looked up once). A file with something in its way, or whose quick placement fails
  // otherwise, goes the general way, which decides, asks and reports.
  bool Run() {
    const std::string text = source_ + mask_ + " -> " + target_;
    if (!thread_.DelayedRun && !AdvanceNativeProgress(thread_, kCopyMoveWeight, text)) return false;
    utils::PathList found;
    utils::SearchFilesInto(found, source_, mask_, recursive_, utils::kFolderAttribute, ';', ';',
                           noFollow_);
    for (size_t next = 0; next < found.size();) {
      std::vector<Placing> batch;
      while (next + batch.size() < found.size() && batch.size() < batchLimit_) {
        Placing placing = PlacingOf(found[next + batch.size()]);
        if (HasLineBreak(placing.file) || HasLineBreak(placing.target)) break;
        batch.push_back(std::move(placing));
      }
      if (batch.empty()) {
        if (!PlaceOne(PlacingOf(found[next++]))) return false;
        continue;
      }
      size_t placed = 0;
      if (!PlaceBatch(batch, placed)) return false;
      next += placed;
      if (placed == batch.size()) continue;
      if (!PlaceOne(batch[placed])) return false;  // the general way for the one that failed
      ++next;
    }
    progress_.Finish();
    Trace("< " + text + " >");
    return true;
  }

 private:
  Placing PlacingOf(const std::string& file) const {
    std::string relative = utils::IncludeDelimiterIfAny(utils::FolderPartOf(file));
    relative = relative.size() >= source_.size() ? relative.substr(source_.size()) : "";
    const std::string folder = utils::IncludeDelimiterIfAny(target_ + relative);
    return {file, folder, folder + (newName_.empty() ? utils::FileNameOf(file) : newName_)};
  }

  // Records the batch (after the folders, whose records come first), then places its files in
  // turn; placed counts those done. The first that fails stops the batch: the records from its
  // own on are taken out again (none of their changes was made), and the next batch starts
  // small again, so a failure that repeats costs one record per file, not a batch.
  bool PlaceBatch(const std::vector<Placing>& batch, size_t& placed) {
    for (const auto& placing : batch)
      if (!folders_.Ensure(placing.folder)) return false;
    if (copy_) {
      std::vector<std::string> targets;
      for (const auto& placing : batch) targets.push_back(placing.target);
      UndoLog().LogCreatedFiles(targets);
    } else {
      std::vector<std::pair<std::string, std::string>> moves;
      for (const auto& placing : batch) moves.emplace_back(placing.target, placing.file);
      UndoLog().LogMoves(moves);
    }
    bool stopped = false;
    for (placed = 0; placed < batch.size(); ++placed) {
      const Placing& placing = batch[placed];
      if (!progress_.Advance(0, placing.target)) {
        stopped = true;
        break;
      }
      if (PlaceOnFreeTarget(placing) != 0) break;
      TracePlaced(placing.file, placing.target);
    }
    UndoLog().DropLastNativeLogEntries(batch.size() - placed);
    batchLimit_ = placed == batch.size() ? std::min(batchLimit_ * 2, kRecordBatch) : 1;
    return !stopped;
  }

  // Places the file where nothing is at its target; anything there answers EEXIST.
  int PlaceOnFreeTarget(const Placing& placing) const {
    if (!copy_) {
      return ::renameat2(AT_FDCWD, placing.file.c_str(), AT_FDCWD, placing.target.c_str(),
                         RENAME_NOREPLACE) == 0
                 ? 0
                 : errno;
    }
    const int error = CopyOntoFreeTarget(thread_, placing.file, placing.target, false, false);
    return error == ELOOP ? MakeLinkCopy(placing.file, placing.target) : error;
  }

  bool PlaceOne(const Placing& placing) {
    progress_.Finish();  // its own reports come after the batch's
    const std::string& file = placing.file;
    const std::string& target = placing.target;
    if (!folders_.Ensure(placing.folder)) return false;
    if (SameFile(file, target)) {
      Trace("< " + file + " is its own target >");
      return true;
    }
    if (utils::EntryExists(target)) {
      bool place = true;
      if (NativeOverwriteProcessor(thread_, file, target, place)) return false;
      if (!place) return true;
    }
    const std::string item = file + "\r->\r" + target;
    RetryOutcome outcome = RunRetryLoop(
        thread_, item,
        [&] {
          BackupNativeProgress(thread_);
          AdvanceNativeProgress(thread_, 0, target);
          const int error = !copy_         ? PlaceMove(file, target)
                            : IsLink(file) ? PlaceLinkCopy(file, target)
                                           : PlaceCopyOf(thread_, file, target);
          if (error != 0) RestoreNativeProgress(thread_);
          return error;
        },
        // A failed placement took itself back; only a move whose source is gone and whose
        // target is there has happened.
        [&] { return !copy_ && !utils::EntryExists(file) && utils::EntryExists(target); });
    if (outcome.aborted) return false;
    if (outcome.done) Trace("< " + file + " -> " + target + " >");
    return true;
  }

  NativeThread& thread_;
  // Per file only the text changes: a report per file would cost more than a small file's copy.
  PacedProgress progress_{thread_, 0};
  TargetFolders folders_{thread_};
  std::string source_, mask_, target_, newName_;
  bool copy_ = true, noFollow_ = false, recursive_ = false;
  size_t batchLimit_ = kRecordBatch;
};

}  // namespace

bool CopyMoveLocalFiles(NativeThread& thread, const std::vector<std::string>& record) {
  return LocalFileCopier(thread, record).Run();
}

int MoveOneFile(const std::string& source, const std::string& target) {
  if (const int error = GuardedRename(source, target); error != EXDEV) return error;
  try {
    utils::MoveFileAcrossVolumes(source, target);
    return 0;
  } catch (const std::exception&) {
    return errno != 0 ? errno : EIO;
  }
}

}  // namespace native
