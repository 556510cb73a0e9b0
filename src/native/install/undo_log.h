#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "native/install/undo_log_lock.h"
#include "utils/unique_fd.h"

// The undo logs: every change the native engine makes is recorded before it is made, as one
// record of four columns (undo action, undo data as comma text, progress weight, bitness) kept
// in four files side by side, line n of each belonging to record n. A record is appended to the
// files at once (one write per file, no fsync), so a killed run leaves every record of what it
// did; the files are synced once per engine run. The records of the current run are also kept
// in memory: a rollback walks only those, newest first, and then takes them out of the files.
namespace native {

inline constexpr std::array<const char*, 4> kUndoLogSuffixes = {
    ".native.elements.log", ".native.data.log", ".native.weight.log", ".native.bitness.log"};

// The undo action a recorded action needs and its progress weight.
struct UndoWeight {
  const char* action;
  const char* undoAction;
  std::int64_t weight;
};
// The whole table; "Create Folder" weighs per missing level, "Write Registry" is built apart.
const std::vector<UndoWeight>& UndoWeightTable();

// A file an action replaced waits aside under this name until rollback is no longer allowed.
inline constexpr const char* kRestoreFileAction = "Restore File";
// A file moved to a new place: a rollback moves it back, an uninstall deletes it.
inline constexpr const char* kMoveBackAction = "Move File Back";
// A "Delete File" record whose file was never made (walked as an unknown action: trace only).
inline constexpr const char* kVoidedAction = "Ignore File";
// The last record a run writes when it commits: every record before it belongs to a run that
// completed. Records after the last one belong to runs that never did (killed ones) or to the
// current one. Walked as a known action that does nothing.
inline constexpr const char* kRunCommittedAction = "Run Committed";
inline constexpr size_t kNoRecord = static_cast<size_t>(-1);

struct UndoRecord {
  std::string action;
  std::string data;  // comma text
  std::string weight;
  std::string bitness;
};

// A text no undo record can hold: its line breaks would split the record across lines.
bool HasLineBreak(std::string_view text);

// The four columns of a list of records, as the files hold them.
struct UndoColumns {
  std::vector<std::string> actions, data, weights, bitness;
  size_t size() const { return actions.size(); }
};

// Cuts the four lists to the shortest; true when one had to be cut.
bool EqualizeNativeLogLists(std::vector<std::string>& a, std::vector<std::string>& b,
                            std::vector<std::string>& c, std::vector<std::string>& d);

// What the repair found.
enum class LogRepair {
  kNone,      // no file exists
  kSound,     // four files of equal length
  kRepaired,  // a torn last line or unequal lengths were cut
  kDamaged,   // one file is missing or unreadable: nothing was changed, nothing may be walked
  kOthers,    // the run may not write them: another scope's logs (an account that may write
              // there), left as they are, never walked or appended to by this run
};

// Makes the four files equally long: a last line without its line end (a write cut short) goes,
// then every file is cut to the shortest. One missing or unreadable file does not empty the
// others: they are kept as they are and the answer is kDamaged (traced with the reason).
// secondPass is the repair's own repeat after a cut.
LogRepair RepairNativeLogFiles(const std::string& elementsFile, const std::string& dataFile,
                               const std::string& weightFile, const std::string& bitnessFile,
                               bool secondPass = false);
LogRepair RepairNativeLogs(const std::string& base);

// True when the base has a folder part and all four files exist; when not, with create set and
// none of the four there, creates them empty and answers whether that worked.
bool NativeLogFilesExist(const std::string& base, bool create);

// True when the folder holds nothing (hidden entries count); false when it cannot be listed.
bool IsFolderEmpty(const std::string& folder);

// The records of one run, written through to the files at a base.
class NativeUndoLog {
 public:
  // The base the records of the next engine run go to (worked out on the main thread). A new
  // base keeps the records written so far for good (they can no longer be rolled back).
  void SetBase(const std::string& base);
  const std::string& Base() const { return base_; }
  void SetBitness(const std::string& bitness) { bitness_ = bitness; }
  // NATIVE_LOGGING "FALSE": nothing is recorded or dropped.
  void SetLoggingOff(bool off) { loggingOff_ = off; }
  bool LoggingOff() const { return loggingOff_; }

  // Records an action's undo per the table; an action the table does not name records nothing.
  void LogNativeAction(const std::string& action, const std::string& data);
  // Records that target was renamed aside to backup (before the rename). An empty backup
  // records that nothing was at target: a rollback removes what the run put there.
  void LogBackup(const std::string& target, const std::string& backup);
  // Records that source is about to be moved to target (before the move).
  void LogMove(const std::string& target, const std::string& source);
  // Records "Create File" for each target in one write per file; answers the index of the
  // first record in RunRecords() (kNoRecord when nothing was recorded).
  size_t LogCreatedFiles(const std::vector<std::string>& targets);
  // As LogMove for each (target, source), in one write per file; answers as LogCreatedFiles.
  size_t LogMoves(const std::vector<std::pair<std::string, std::string>>& moves);
  // A batch record whose file was not made after all: voided in place (its line stays, so the
  // four files stay aligned), as it may no longer be the last one.
  void VoidRecord(size_t index);
  // Takes the last record of this run out again (its change failed).
  void DropLastNativeLogEntry() { DropLastNativeLogEntries(1); }
  // Takes the last count records of this run out again (none of their changes was made).
  void DropLastNativeLogEntries(size_t count);
  // Syncs the files at the base (switching to it first); when its folder exists the four files
  // are there afterwards. Answers the folder the log had to create this run, or empty.
  std::string FlushNativeLog(const std::string& base);
  bool HasPendingRecords() const { return pendingSync_; }

  // This run's records, oldest first.
  const std::vector<UndoRecord>& RunRecords() const { return records_; }
  // Takes the newest count records of this run out of the files (after the rollback walked
  // them); a log folder this run created goes again when nothing else is left in it.
  void RemoveRunRecords(size_t count);
  // The run's records are kept for good: rollback is no longer allowed. When the run recorded
  // anything, answers the backups (target, backup) named by the records of every run that never
  // committed (this one's and those of killed runs before it), which the caller drops, and marks
  // the commit in the logs.
  std::vector<std::pair<std::string, std::string>> CommitRun();
  // Whether the logs hold a "Delete File" record for path from a run that never committed: a
  // file there without permission bits is then a copy such a run left unfinished.
  bool NamedByUnfinishedRun(const std::string& path);
  // The folder of this product's backups ("<base>.backups/", made on first use, owner-only) when
  // it lies on the file system of target's folder, so that a rename moves target there; empty
  // when there is none (logging off, logs kept in memory, another file system).
  std::string BackupFolderFor(const std::string& target);
  // Removes the backup folder when nothing is left in it.
  void RemoveEmptyBackupFolder();
  // Forgets everything (a new run); the lock goes too.
  void Reset();
  // The lock of the logs in a folder (HoldUndoLogLock), taken before the first record and by
  // the uninstall walk; kept until ReleaseLock at the end of the run.
  void HoldLock(const std::string& folder) { HoldUndoLogLock(lock_, folder); }
  // Before an action looks at anything: the lock of the base's folder when it exists, so that
  // what the action decides is not made stale by a run it would wait for at its first record.
  void LockBeforeChanges();
  void ReleaseLock() { lock_.Release(); }

 private:
  void Append(const UndoRecord& record);
  // Appends the records in one write per file; answers the index of the first. A record with
  // a line break in any column is refused (IoError naming it) before anything is written: it
  // would take two lines in one file and one in the others.
  size_t AppendAll(const std::vector<UndoRecord>& records);
  UndoRecord MoveRecord(const std::string& target, const std::string& source) const;
  // Cuts the last count records from the files and from memory; answers whether the files are
  // empty afterwards.
  bool CutLastRecords(size_t count);
  void OpenFiles();
  void CloseFiles();
  void KeepInMemory(const std::string& why);

  std::string base_, openBase_;
  std::string bitness_ = "Win32";
  bool loggingOff_ = false;
  bool memoryOnly_ = false;  // the files cannot be written at the base
  std::array<utils::UniqueFd, 4> fds_;
  std::array<std::int64_t, 4> runStart_{};  // file sizes before this run's first record
  std::vector<UndoRecord> records_;
  std::vector<std::array<std::uint32_t, 4>> recordBytes_;
  bool pendingSync_ = false;
  std::vector<std::string> createdLevels_;  // log folders this run made, deepest first
  // Backups of records committed when the base changed during the run.
  std::vector<std::pair<std::string, std::string>> carriedBackups_;
  // "Delete File" targets of runs that never committed, read once when first asked for.
  std::optional<std::unordered_set<std::string>> unfinishedTargets_;
  // The backup folder's device once it was made (or found) this run.
  std::optional<dev_t> backupDevice_;
  UndoLogLock lock_;
};

// The log base of the product: NATIVE_LOGGING when it names four existing files, else the
// product code's files in the Contents/Library folder of the setup's copy in the engine cache.
std::string GetNativeLogBase(const std::string& setupFilePath);

// The process's log (engine state: the engine thread uses it while the main thread waits).
NativeUndoLog& UndoLog();

}  // namespace native
