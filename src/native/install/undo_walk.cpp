#include "native/install/undo_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/features/byte_counts.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "native/actions/ini_edit.h"
#include "native/guarded_paths.h"
#include "native/install/local_file_copy.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"
#include "native/install/paced_progress.h"
#include "native/install/undo_log.h"
#include "native/install/undo_log_lines.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/protected_paths.h"
#include "utils/unique_fd.h"

namespace native {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A bad weight is shown only in part: a damaged log can hold a line of any length.
std::int64_t WeightOf(const std::string& text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    constexpr size_t kShown = 40;
    const std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
    throw utils::RuntimeError("\"" + shown + "\" is not a valid integer value.");
  }
  return value;
}

// Whether the walk knows what to do with a record's action (some it knows to pass over).
bool IsKnownUndoAction(const std::string& action) {
  if (action == kRestoreFileAction || action == kMoveBackAction || action == kVoidedAction ||
      action == kRunCommittedAction)
    return true;
  const auto& table = UndoWeightTable();
  return std::any_of(table.begin(), table.end(),
                     [&](const UndoWeight& row) { return action == row.undoAction; });
}

bool SomethingAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsFolderAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// 0 or the errno of a call; what is gone already counts as done.
int Removed(int error) { return error == ENOENT ? 0 : error; }

// The trace line of a path walked; built only when a log keeps it (once per file of a remove).
void TraceWalked(const std::string& path) {
  if (engine::TraceLogWanted()) engine::WriteSetupLog("          < " + path + " >");
}

// The folder of the file removed last, kept open: the files of one folder follow each other in
// the logs, and removing each relative to its open folder spares the kernel the walk down the
// whole path for every file. The walk forgets it after any record that is not a file's removal
// (that may change folders); a removal that fails through it is tried anew. The folder is
// opened as every path of the walk is (native/guarded_paths.h): never through a link another
// user could have planted.
class OpenFolder {
 public:
  // Removes the file or link at `path`; answers as Removed does.
  int Unlink(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash + 1);
    if (slash == std::string::npos || name.empty() || name == "." || name == "..")
      return Plain(path);
    const std::string_view folder = std::string_view(path).substr(0, slash == 0 ? 1 : slash);
    if (!fd_.valid() || folder != name_) {
      if (OpenGuardedFolder(std::string(folder), fd_) != 0) fd_.Reset();
      name_ = fd_.valid() ? std::string(folder) : std::string();
    }
    if (fd_.valid() && ::unlinkat(fd_.get(), path.c_str() + slash + 1, 0) == 0) return 0;
    Forget();
    return Plain(path);
  }
  void Forget() {
    fd_.Reset();
    name_.clear();
  }

 private:
  static int Plain(const std::string& path) { return Removed(GuardedUnlink(path)); }

  utils::UniqueFd fd_;
  std::string name_;
};

enum class Step { kWalked, kSkipped, kStop };

// Removes one file or link (never what a link points to), through `folder` when given.
Step RemoveEntry(NativeThread& thread, const std::string& path, OpenFolder* folder = nullptr) {
  RetryOutcome outcome = RunRetryLoop(
      thread, path, [&] { return folder ? folder->Unlink(path) : Removed(GuardedUnlink(path)); },
      [&] { return !SomethingAt(path); });
  if (outcome.aborted) return Step::kStop;
  if (outcome.done) TraceWalked(path);
  return Step::kWalked;
}

Step RemoveFolderLevels(NativeThread& thread, const std::vector<std::string>& levels) {
  for (const auto& level : levels) {
    if (!IsFolderAt(level) || !IsFolderEmpty(level)) break;
    RetryOutcome outcome = RunRetryLoop(
        thread, level, [&] { return Removed(GuardedRemoveFolder(level)); },
        [&] { return !SomethingAt(level); });
    if (outcome.aborted) return Step::kStop;
    if (!outcome.done) break;
    TraceWalked(level);
  }
  return Step::kWalked;
}

// Puts the replaced file back; a rollback also takes the run's file away when nothing was there
// (no backup). A backup that still exists belongs to a run that never committed (a commit drops
// the backups), so an uninstall puts it back too: it is the user's file, never deleted here.
Step RestoreBackup(NativeThread& thread, const std::string& target, const std::string& backup,
                   bool uninstall) {
  if (backup.empty()) return uninstall ? Step::kSkipped : RemoveEntry(thread, target);
  if (!SomethingAt(backup)) return Step::kSkipped;
  RetryOutcome outcome = RunRetryLoop(
      thread, target, [&] { return Removed(GuardedRename(backup, target)); },
      [&] { return !SomethingAt(backup); });
  if (outcome.aborted) return Step::kStop;
  if (outcome.done) TraceWalked(target);
  return Step::kWalked;
}

// A moved file goes back to its source on a rollback (across file systems: copied with its
// modes, then deleted); a file that has come to the source meanwhile is never replaced. An
// uninstall deletes it, as for a copied one.
Step MoveBack(NativeThread& thread, const std::string& target, const std::string& source,
              bool uninstall) {
  if (uninstall) return RemoveEntry(thread, target);
  if (!SomethingAt(target)) return Step::kSkipped;
  RetryOutcome outcome = RunRetryLoop(
      thread, target, [&] { return SomethingAt(source) ? EEXIST : MoveOneFile(target, source); },
      [&] { return !SomethingAt(target) && SomethingAt(source); });
  if (outcome.aborted) return Step::kStop;
  if (outcome.done) engine::WriteSetupLog("          < " + target + " -> " + source + " >");
  return Step::kWalked;
}

// The undo of an INI edit: a recorded list item goes whole, a replaced value comes back, a key the
// edit added goes.
Step RemoveIniEntry(NativeThread& thread, std::vector<std::string> items, std::string& shown) {
  if (items.size() == 1) items = utils::FromCommaText(items[0]);
  items.resize(std::max<size_t>(items.size(), 4));
  if (!IsSafeUndoPath(items[0])) return Step::kSkipped;
  shown = IniEditText(items[0], items[1], items[2], items[3]);
  bool changed = false;
  RetryOutcome outcome = RunRetryLoop(
      thread, shown,
      [&] {
        errno = 0;
        try {
          const std::optional<std::string> written = UndoIniEditOnDisk(items);
          changed = written.has_value();
          if (written) shown = *written;
          return 0;
        } catch (const std::exception&) {
          return errno != 0 ? errno : EIO;
        }
      },
      [] { return false; });
  if (outcome.aborted) return Step::kStop;
  if (!changed) return Step::kSkipped;
  if (outcome.done) engine::WriteSetupLog("        < " + shown + " >");
  return Step::kWalked;
}

// What the walk met on its way.
struct WalkTally {
  std::uint64_t unknownActions = 0;
};

Step UndoOneRecord(NativeThread& thread, PacedProgress& progress, OpenFolder& folder,
                   const UndoRecord& record, bool uninstall, WalkTally& tally) {
  const bool traced = engine::TraceLogWanted();
  if (traced) engine::WriteSetupLog("        <" + record.action + ">");
  Native().NativeBitness = record.bitness;
  const std::vector<std::string> items = utils::FromCommaText(record.data);
  if (traced) engine::WriteSetupLog("        < " + utils::ToCommaText(items) + " >");
  const bool safe = std::all_of(items.begin(), items.end(), IsSafeUndoPath);
  const std::string& action = record.action;
  const bool pathAction = action == "Delete File" || action == "Delete Link" ||
                          action == "Delete Folder" || action == kRestoreFileAction ||
                          action == kMoveBackAction;
  if (action != "Delete File" && action != "Delete Link") folder.Forget();
  Step step = Step::kSkipped;
  std::string shown = items.empty() ? std::string() : items[0];
  if (pathAction && (!safe || items.empty())) {
    engine::WriteSetupLog("          < Skipped, not a path the walk acts on >");
  } else if (action == "Delete File" || action == "Delete Link") {
    step = RemoveEntry(thread, items[0], &folder);
  } else if (action == "Delete Folder") {
    step = RemoveFolderLevels(thread, items);
  } else if (action == kRestoreFileAction && items.size() <= 2) {
    step = RestoreBackup(thread, items[0], items.size() == 2 ? items[1] : std::string(), uninstall);
  } else if (action == kMoveBackAction && items.size() == 2) {
    step = MoveBack(thread, items[0], items[1], uninstall);
  } else if (action == "Remove INI Entry") {
    step = RemoveIniEntry(thread, items, shown);
  } else if (!IsKnownUndoAction(action)) {
    engine::WriteSetupLog("          < Unknown undo action, passed over >");
    ++tally.unknownActions;
  }
  if (step == Step::kStop) return step;
  if (step == Step::kWalked && !progress.Advance(WeightOf(record.weight), shown) && uninstall)
    return Step::kStop;
  if (traced) engine::WriteSetupLog("        </" + action + ">");
  return step;
}

class ProgressFrame {
 public:
  explicit ProgressFrame(std::int64_t total)
      : progress_(engine::GetVariable("NATIVE_PROGRESS")),
        total_(Native().NativeProgressTotal),
        bitness_(Native().NativeBitness) {
    engine::SetVariable("NATIVE_PROGRESS", "0", "");
    Native().NativeProgressTotal = total;
  }
  ~ProgressFrame() {
    engine::SetVariable("NATIVE_PROGRESS", progress_, "");
    Native().NativeProgressTotal = total_;
    Native().NativeBitness = bitness_;
  }
  ProgressFrame(const ProgressFrame&) = delete;
  ProgressFrame& operator=(const ProgressFrame&) = delete;

 private:
  std::string progress_;
  std::int64_t total_;
  std::string bitness_;
};

// The folder of the base as the root check takes it: "a//b" names the same folder as "a/b"
// (an empty revision code makes such a base); no trailing "/".
std::string FolderForRootCheck(const std::string& base) {
  std::string path;
  for (char c : utils::FolderPartOf(base))
    if (c != '/' || path.empty() || path.back() != '/') path += c;
  return utils::ExcludeDelimiter(path);
}

// Walked records leave the logs while the walk goes on, so that a killed walk resumes where it
// stopped: walking a "Delete File" again after an older record had put the user's file back at
// that path would delete the user's file. The walked records are cut before every record that
// puts something back, every kCutEvery records, and at the end; walking a removal again is
// harmless otherwise. (A cut reaches the kernel at once, which is what a kill needs.)
constexpr size_t kCutEvery = 256;

bool PutsSomethingBack(const UndoRecord& record) {
  return record.action == kRestoreFileAction || record.action == kMoveBackAction ||
         record.action == "Remove INI Entry";
}

bool RollBackThisRun(NativeThread& thread) {
  NativeUndoLog& log = UndoLog();
  log.FlushNativeLog(GetNativeLogBase(Native().SetupFilePath));
  const std::vector<UndoRecord> records = log.RunRecords();
  std::int64_t total = 0;
  for (const auto& record : records) total = engine::SaturatingAdd(total, WeightOf(record.weight));
  ProgressFrame frame(total);
  PacedProgress progress(thread, total);
  OpenFolder folder;
  size_t walked = 0;
  bool complete = true;
  WalkTally tally;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (walked > 0 && (PutsSomethingBack(*it) || walked == kCutEvery)) {
      log.RemoveRunRecords(walked);
      walked = 0;
    }
    if (UndoOneRecord(thread, progress, folder, *it, false, tally) == Step::kStop) {
      complete = false;
      break;
    }
    ++walked;
  }
  log.RemoveRunRecords(walked);
  return complete;
}

// An uninstall that cannot start says why, in the trace and to the script.
bool NotWalked(NativeThread& thread, const std::string& why) {
  engine::WriteSetupLog("        < " + why + " >");
  thread.FailureText = why;
  return false;
}

bool UninstallAll(NativeThread& thread) {
  NativeUndoLog& log = UndoLog();
  const std::string base = GetNativeLogBase(Native().SetupFilePath);
  if (utils::IsFolder(utils::FolderPartOf(base))) log.HoldLock(utils::FolderPartOf(base));
  log.FlushNativeLog(base);
  const LogRepair repair = RepairNativeLogs(base);
  if (repair == LogRepair::kNone)
    return NotWalked(thread, "No installed product was found: no undo logs at " + base);
  if (repair == LogRepair::kDamaged)
    return NotWalked(thread, "The undo logs at " + base + " are damaged, not walked");
  if (repair == LogRepair::kOthers)
    return NotWalked(thread, "The undo logs at " + base + " are another's, not walked");
  // A privileged run acts only on logs that root alone can have written.
  const bool root = ::geteuid() == 0;
  std::string why;
  if (root && !utils::OnlyRootCanChangeFolder(FolderForRootCheck(base), why))
    return NotWalked(thread, "Undo logs not owned by root, not walked: " + why);
  std::array<utils::UniqueFd, 4> fds;
  bool cuttable = true;
  for (size_t i = 0; i < 4; ++i) {
    const std::string file = base + kUndoLogSuffixes[i];
    fds[i].Reset(::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!fds[i].valid() && (errno == EACCES || errno == EROFS)) {
      // Logs this run may read but not change: walked all the same, nothing is cut.
      fds[i].Reset(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
      cuttable = false;
    }
    struct stat info {};
    if (!fds[i].valid() || ::fstat(fds[i].get(), &info) != 0)
      throw utils::IoError("Cannot open the undo log " + file + ": " + std::strerror(errno));
    if (root && !utils::OnlyRootCanChange(info))
      return NotWalked(thread, "Undo logs not owned by root, not walked: " + file);
  }
  // The weights first, forwards: the total of the progress display.
  std::uint64_t count = 0;
  std::int64_t total = 0;
  {
    ForwardLogLines weights(fds[2].get(), base + kUndoLogSuffixes[2]);
    std::string line;
    while (weights.Next(line)) {
      if (count == 0 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
      total = engine::SaturatingAdd(total, WeightOf(line));
      ++count;
    }
  }
  ProgressFrame frame(total);
  PacedProgress progress(thread, total);
  OpenFolder folder;
  std::array<ReverseLogLines, 4> readers = {
      ReverseLogLines(fds[0].get(), base + kUndoLogSuffixes[0]),
      ReverseLogLines(fds[1].get(), base + kUndoLogSuffixes[1]),
      ReverseLogLines(fds[2].get(), base + kUndoLogSuffixes[2]),
      ReverseLogLines(fds[3].get(), base + kUndoLogSuffixes[3])};
  // Where the files are cut to once the records walked so far leave them. A record with an
  // unknown action stays, and with it every older one: the cuts end there.
  std::array<std::int64_t, 4> walkedFrom{};
  size_t walked = 0;
  bool cutsEnded = false;
  const auto cutWalked = [&] {
    for (size_t f = 0; f < 4 && walked > 0 && cuttable && !cutsEnded; ++f)
      if (::ftruncate(fds[f].get(), walkedFrom[f]) != 0)
        throw utils::IoError("Cannot take walked records out of the undo log " + base +
                             kUndoLogSuffixes[f] + ": " + std::strerror(errno));
    walked = 0;
  };
  UndoRecord record;
  WalkTally tally;
  for (std::uint64_t i = 0; i < count; ++i) {
    readers[0].Next(record.action);
    readers[1].Next(record.data);
    readers[2].Next(record.weight);
    readers[3].Next(record.bitness);
    if (i + 1 == count)  // the first lines: a reader skips a byte-order mark
      for (std::string* field : {&record.action, &record.data, &record.weight, &record.bitness})
        if (field->starts_with(kByteOrderMark)) field->erase(0, kByteOrderMark.size());
    if (PutsSomethingBack(record) || walked == kCutEvery) cutWalked();
    const std::uint64_t unknownBefore = tally.unknownActions;
    if (UndoOneRecord(thread, progress, folder, record, true, tally) == Step::kStop) {
      cutWalked();
      return false;
    }
    if (tally.unknownActions != unknownBefore && !cutsEnded) {
      cutWalked();  // the records after it go; it stays
      cutsEnded = true;
    }
    for (size_t f = 0; f < 4; ++f) walkedFrom[f] = readers[f].LineStart();
    ++walked;
  }
  cutWalked();
  // Records the walk could not read are not gone: the logs stay for a later, wiser run.
  if (tally.unknownActions > 0)
    throw utils::RuntimeError(std::to_string(tally.unknownActions) +
                              " undo records with an unknown action were passed over; the undo "
                              "logs are kept.");
  return true;
}

}  // namespace

bool IsSafeUndoPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  // One pass over the characters (it runs once a file of a remove): line breaks, a ".." level,
  // and whether anything but "/" comes.
  bool named = false;
  size_t levelStart = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    const char c = i < path.size() ? path[i] : '/';
    if (c == '\r' || c == '\n') return false;
    if (c != '/') {
      named = true;
      continue;
    }
    if (i - levelStart == 2 && path[levelStart] == '.' && path[levelStart + 1] == '.') return false;
    levelStart = i + 1;
  }
  return named;
}

bool ProcessNativeUninstall(NativeThread& thread, bool uninstall) {
  return uninstall ? UninstallAll(thread) : RollBackThisRun(thread);
}

}  // namespace native
