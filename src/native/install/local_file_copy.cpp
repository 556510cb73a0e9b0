#include "native/install/local_file_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "engine/support/trace_log.h"
#include "native/install/native_actions.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"
#include "native/install/undo_log.h"
#include "utils/file_move.h"
#include "utils/file_ops.h"
#include "utils/file_search.h"
#include "utils/path_text.h"

namespace native {
namespace {

constexpr std::int64_t kCopyMoveWeight = 1048576;

void Trace(const std::string& line) { engine::WriteSetupLog("        " + line); }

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

// A link copied as a link with the same text; what is in the way is put aside first.
int PlaceLinkCopy(const std::string& source, const std::string& target) {
  int error = 0;
  const std::string text = LinkText(source, error);
  if (error != 0) return error;
  std::string backup;
  if ((error = PutAside(target, backup)) != 0) return error;
  UndoLog().LogNativeAction("Create File", target);
  if (::symlink(text.c_str(), target.c_str()) == 0) return 0;
  error = errno;
  UndoLog().DropLastNativeLogEntry();
  PutBack(target, backup);
  return error;
}

// The move is recorded before it is made, so a rollback can bring the file back.
int PlaceMove(const std::string& source, const std::string& target) {
  std::string backup;
  if (const int error = PutAside(target, backup)) return error;
  UndoLog().LogMove(target, source);
  const int error = MoveOneFile(source, target);
  if (error == 0) return 0;
  // A copy across file systems that could not delete its source leaves both: the copy goes.
  if (utils::EntryExists(source) && utils::EntryExists(target)) ::unlink(target.c_str());
  UndoLog().DropLastNativeLogEntry();
  PutBack(target, backup);
  return error;
}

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

  bool Run() {
    const std::string text = source_ + mask_ + " -> " + target_;
    if (!thread_.DelayedRun && !AdvanceNativeProgress(thread_, kCopyMoveWeight, text)) return false;
    utils::PathList found;
    utils::SearchFilesInto(found, source_, mask_, recursive_, utils::kFolderAttribute, ';', ';',
                           noFollow_);
    for (const auto& file : found)
      if (!PlaceOne(file)) return false;
    Trace("< " + text + " >");
    return true;
  }

 private:
  bool PlaceOne(const std::string& file) {
    std::string relative = utils::IncludeDelimiterIfAny(utils::FolderPartOf(file));
    relative = relative.size() >= source_.size() ? relative.substr(source_.size()) : "";
    const std::string folder = utils::IncludeDelimiterIfAny(target_ + relative);
    if (!utils::IsFolder(folder) && !NativeCreateFolder(thread_, folder)) return false;
    const std::string target = folder + (newName_.empty() ? utils::FileNameOf(file) : newName_);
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
  std::string source_, mask_, target_, newName_;
  bool copy_ = true, noFollow_ = false, recursive_ = false;
};

}  // namespace

bool CopyMoveLocalFiles(NativeThread& thread, const std::vector<std::string>& record) {
  return LocalFileCopier(thread, record).Run();
}

int MoveOneFile(const std::string& source, const std::string& target) {
  if (::rename(source.c_str(), target.c_str()) == 0) return 0;
  if (errno != EXDEV) return errno;
  try {
    utils::MoveFileAcrossVolumes(source, target);
    return 0;
  } catch (const std::exception&) {
    return errno != 0 ? errno : EIO;
  }
}

}  // namespace native
