/*
 * Keeps the undo records of native changes in four parallel line files at a base path: action,
 * data, weight and bitness, one line per record in each. NativeUndoLog appends each batch to all
 * four files before the changes it describes are made. It remembers each record's byte lengths, so
 * this run's tail can be cut off or a record voided in place. A commit mark is written when the
 * run's records become permanent; records after the last mark belong to runs that never committed.
 * Files are repaired to a common line count when opened, and kept in memory where the run may not
 * write.
 */
#include "native/install/undo_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/engine_globals.h"
#include "engine/support/engine_cache.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "native/install/undo_log_lines.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace native {
namespace {

constexpr std::int64_t kFolderLevelWeight = 1024;

// The four names in the order every four-element array here uses: action, data, weight, bitness.
std::array<std::string, 4> LogFiles(const std::string& base) {
  return {base + kUndoLogSuffixes[0], base + kUndoLogSuffixes[1], base + kUndoLogSuffixes[2],
          base + kUndoLogSuffixes[3]};
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Every level of the path that is not an existing folder, deepest first.
std::vector<std::string> MissingLevels(const std::string& path) {
  std::vector<std::string> levels;
  // Walks up until a level exists, the path is empty, or a level is its own parent, so it cannot
  // loop at the root. With only /a existing, /a/b/c gives /a/b/c then /a/b.
  std::string current = utils::ExcludeDelimiter(path);
  while (!current.empty() && !utils::IsFolder(current)) {
    std::string parent = utils::ExcludeDelimiter(utils::FolderPartOf(current));
    if (parent == current) break;
    levels.push_back(current);
    current = parent;
  }
  return levels;
}

// Loops because write may take only part of the bytes. An interrupted call is retried; a failure
// or a zero-byte write raises IoError with errno's text.
void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw utils::IoError("Cannot write the undo log " + path + ": " + std::strerror(errno));
    done += static_cast<size_t>(n);
  }
}

// A text as a message can show it on one line: its line breaks as "\n" and "\r".
std::string OnOneLine(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else
      shown += c;
  }
  return shown;
}

// Checks every column of every record before anything is written. A line break would split one
// record over two lines and put the four files out of step, so one bad record refuses the whole
// batch.
void RefuseLineBreaks(const std::vector<UndoRecord>& records) {
  for (const auto& record : records)
    for (const std::string* column :
         {&record.action, &record.data, &record.weight, &record.bitness})
      if (HasLineBreak(*column))
        throw utils::IoError("A line break cannot be recorded in the undo logs (" + record.action +
                             ": " + OnOneLine(*column) + "); nothing was changed for it.");
}

// The (action, data) of every "Restore File" and "Delete File" record at the base after the
// last commit mark: the records of runs that never committed, the current one's included.
std::vector<std::pair<std::string, std::string>> RecordsSinceLastCommit(const std::string& base) {
  // Reads actions and data in step, stopping at the shorter file. A commit mark clears what was
  // gathered, so only records after the last mark remain; a file that cannot be opened gives an
  // empty list.
  std::vector<std::pair<std::string, std::string>> found;
  const auto files = LogFiles(base);
  utils::UniqueFd actions(::open(files[0].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  utils::UniqueFd data(::open(files[1].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!actions.valid() || !data.valid()) return found;
  ForwardLogLines actionLines(actions.get(), files[0]), dataLines(data.get(), files[1]);
  std::string action, text;
  while (actionLines.Next(action) && dataLines.Next(text)) {
    if (action == kRunCommittedAction)
      found.clear();
    else if (action == kRestoreFileAction || action == "Delete File")
      found.emplace_back(action, text);
  }
  return found;
}

}  // namespace

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

const std::vector<UndoWeight>& UndoWeightTable() {
  // Each row pairs an action with the undo action recorded for it and that record's weight.
  // LogNativeAction handles Create Folder and Write Registry itself, before it reaches this table.
  static const std::vector<UndoWeight> table = {
      {"Create File", "Delete File", 1024},
      {"Create Link", "Delete Link", 1024},
      {"Register File", "Unregister File", 102400},
      {"Share File", "Unshare File", 512},
      {"Share Self Registering File", "Unshare Self Registering File", 102912},
      {"Install Assembly", "Remove Assembly", 102400},
      {"Create Service", "Delete Service", 5120},
      {"Install ODBC Driver", "Delete ODBC Driver", 10240},
      {"Set Environment", "Delete Environment", 1024},
      {"Create ODBC DSN", "Remove ODBC DSN", 5120},
      {"Edit INI File", "Remove INI Entry", 10240},
      {"Create Folder", "Delete Folder", kFolderLevelWeight},
      {"Write Registry", "Delete Registry", 1024},
  };
  return table;
}

bool EqualizeNativeLogLists(std::vector<std::string>& a, std::vector<std::string>& b,
                            std::vector<std::string>& c, std::vector<std::string>& d) {
  // Cuts all four lists to the shortest length and answers true only when something was cut: sizes
  // 5, 5, 4, 5 all become 4.
  const size_t n = std::min({a.size(), b.size(), c.size(), d.size()});
  if (a.size() == n && b.size() == n && c.size() == n && d.size() == n) return false;
  a.resize(n);
  b.resize(n);
  c.resize(n);
  d.resize(n);
  return true;
}

LogRepair RepairNativeLogFiles(const std::string& elementsFile, const std::string& dataFile,
                               const std::string& weightFile, const std::string& bitnessFile,
                               bool secondPass) {
  const std::array<std::string, 4> files = {elementsFile, dataFile, weightFile, bitnessFile};
  // No file present means no logs. With any file present all four are opened without creating, so
  // a missing one fails its open and counts as damaged.
  int present = 0;
  for (const auto& file : files) present += Exists(file) ? 1 : 0;
  if (present == 0) return LogRepair::kNone;
  std::array<utils::UniqueFd, 4> fds;
  std::array<LogLineCount, 4> scans;
  for (size_t i = 0; i < 4; ++i) {
    fds[i].Reset(::open(files[i].c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    // A permission or read-only error means these logs are not this run's to change, so they are
    // left as they are.
    if (!fds[i].valid() && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      engine::WriteSetupLog(
          "      < Undo logs this run may not write, another's, left as they are: " + files[i] +
          ": " + std::strerror(errno) + " >");
      return LogRepair::kOthers;
    }
    struct stat info {};
    // A file that cannot be opened, is not a regular file or cannot be read as lines counts as
    // damaged. EINVAL is logged when the file opened but failed a check.
    if (!fds[i].valid() || ::fstat(fds[i].get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !CountLogLines(fds[i].get(), scans[i])) {
      engine::WriteSetupLog("      < Undo logs damaged, kept as they are: " + files[i] + ": " +
                            std::strerror(fds[i].valid() ? EINVAL : errno) + " >");
      return LogRepair::kDamaged;
    }
  }
  std::uint64_t shortest = UINT64_MAX;
  for (const auto& scan : scans) shortest = std::min(shortest, scan.lines);
  bool cut = false;
  for (size_t i = 0; i < 4; ++i) {
    LogLineCount& scan = scans[i];
    // A file already at the shortest count is cut only when scan.cut differs from its size. With
    // counts 10, 10, 9, 10, the three longer files are cut to where their ninth line ends.
    if (scan.lines == shortest && scan.cut == scan.size) continue;
    LogLineCount at;
    // A second count, stopped at the shortest number of lines, gives the offset where that many
    // lines end in the longer file.
    if (scan.lines != shortest) CountLogLines(fds[i].get(), at, shortest);
    const std::int64_t offset = scan.lines == shortest ? scan.cut : at.cut;
    if (::ftruncate(fds[i].get(), offset) != 0)
      throw utils::IoError("Cannot repair the undo log " + files[i] + ": " + std::strerror(errno));
    cut = true;
  }
  if (!cut) return LogRepair::kSound;
  engine::WriteSetupLog("      < Undo logs cut to " + std::to_string(shortest) + " records >");
  // The second pass runs the same checks over the cut files and never calls itself again.
  if (!secondPass) RepairNativeLogFiles(elementsFile, dataFile, weightFile, bitnessFile, true);
  return LogRepair::kRepaired;
}

LogRepair RepairNativeLogs(const std::string& base) {
  auto files = LogFiles(base);
  return RepairNativeLogFiles(files[0], files[1], files[2], files[3]);
}

// Answers true only with all four regular files present. With create, only a base with none of
// them gets four empty files, so a partial set answers false and is not completed. A base without
// a folder part is false.
bool NativeLogFilesExist(const std::string& base, bool create) {
  if (utils::FolderPartOf(base).empty()) return false;
  auto files = LogFiles(base);
  int present = 0;
  for (const auto& file : files) present += utils::IsRegularFile(file) ? 1 : 0;
  if (present == 4) return true;
  if (!create || present != 0) return false;
  for (const auto& file : files) {
    utils::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) return false;
  }
  return true;
}

bool IsFolderEmpty(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool empty = true;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

void NativeUndoLog::SetBase(const std::string& base) {
  // A new base commits the records at the old one and carries their backups forward. It drops the
  // open files, the unfinished targets and the backup device, all of which belong to the old base.
  if (base != openBase_) {
    // The records at the old base stay there for good (a rollback cuts only the files it
    // wrote to): what they kept aside waits for the end of the rollback window all the same.
    if (!records_.empty()) {
      auto backups = CommitRun();
      carriedBackups_.insert(carriedBackups_.end(), backups.begin(), backups.end());
    }
    CloseFiles();
    unfinishedTargets_.reset();
    backupDevice_.reset();
  }
  base_ = base;
}

void NativeUndoLog::LogNativeAction(const std::string& action, const std::string& data) {
  if (loggingOff_) return;
  // One Delete Folder record lists every level the creation adds, deepest first, weighted per
  // level: three missing levels weigh 3 * 1024 = 3072. A folder that already exists needs no
  // record.
  if (action == "Create Folder") {
    std::vector<std::string> levels = MissingLevels(data);
    if (levels.empty()) return;
    Append({"Delete Folder", utils::ToCommaText(levels),
            std::to_string(kFolderLevelWeight * static_cast<std::int64_t>(levels.size())),
            bitness_});
    return;
  }
  if (action == "Write Registry") {
    // Padded to three items. The key without its trailing '/' is added as a fourth item after the
    // original three.
    std::vector<std::string> items = utils::FromCommaText(data);
    items.resize(std::max<size_t>(items.size(), 3));
    std::string key = items[1];
    if (!key.empty() && key.back() == '/') key.pop_back();
    Append({"Delete Registry", utils::ToCommaText({items[0], items[1], items[2], key}), "1024",
            bitness_});
    return;
  }
  // An action found in no row is not recorded.
  for (const auto& row : UndoWeightTable()) {
    if (action != row.action) continue;
    Append({row.undoAction, utils::ToCommaText({data}), std::to_string(row.weight), bitness_});
    return;
  }
}

void NativeUndoLog::LogBackup(const std::string& target, const std::string& backup) {
  if (loggingOff_) return;
  // Without a backup, the record names only the target.
  const std::vector<std::string> items =
      backup.empty() ? std::vector<std::string>{target} : std::vector<std::string>{target, backup};
  Append({kRestoreFileAction, utils::ToCommaText(items), "0", bitness_});
}

UndoRecord NativeUndoLog::MoveRecord(const std::string& target, const std::string& source) const {
  return {kMoveBackAction, utils::ToCommaText({target, source}), "1024", bitness_};
}

void NativeUndoLog::LogMove(const std::string& target, const std::string& source) {
  if (loggingOff_) return;
  Append(MoveRecord(target, source));
}

size_t NativeUndoLog::LogMoves(const std::vector<std::pair<std::string, std::string>>& moves) {
  // Answers kNoRecord when nothing is written; otherwise the index in records_ of the first new
  // record.
  if (loggingOff_ || moves.empty()) return kNoRecord;
  std::vector<UndoRecord> records;
  records.reserve(moves.size());
  for (const auto& [target, source] : moves) records.push_back(MoveRecord(target, source));
  return AppendAll(records);
}

void NativeUndoLog::OpenFiles() {
  if (base_.empty()) throw utils::RuntimeError("No place for the undo logs is known.");
  std::string folder = utils::FolderPartOf(base_);
  // Locked before the repair: another run of the product may be writing these files right now.
  // The run waited for may have removed the log folder it made (its rollback): made again.
  for (int pass = 0;; ++pass) {
    // At most three passes. Each makes the folder's missing levels, remembered so RemoveRunRecords
    // can remove them, and then takes the lock. The folder is checked again after locking, and
    // after the third pass the code goes on whatever it finds.
    std::vector<std::string> levels = MissingLevels(folder);
    if (!levels.empty()) {
      if (!utils::ForceDirectories(folder)) {
        KeepInMemory("its folder cannot be made");
        return;
      }
      createdLevels_.insert(createdLevels_.end(), levels.begin(), levels.end());
    }
    HoldLock(folder);
    if (utils::IsFolder(folder) || pass == 2) break;
  }
  // Damaged logs stop the change with an error; another run's logs switch this run to memory.
  const LogRepair repair = RepairNativeLogs(base_);
  if (repair == LogRepair::kDamaged)
    throw utils::RuntimeError("The undo logs at " + base_ +
                              " are damaged; nothing is changed without its record.");
  if (repair == LogRepair::kOthers) {
    KeepInMemory("another's logs");
    return;
  }
  auto files = LogFiles(base_);
  for (size_t i = 0; i < 4; ++i) {
    fds_[i].Reset(
        ::open(files[i].c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    struct stat info {};
    if (!fds_[i].valid() || ::fstat(fds_[i].get(), &info) != 0 || !S_ISREG(info.st_mode)) {
      // A descriptor that opened but is not a regular file reports EINVAL. Only EACCES on the
      // first file falls back to memory; any other failure closes all four and raises.
      const int error = fds_[i].valid() ? EINVAL : errno;
      CloseFiles();
      if (i == 0 && error == EACCES) {
        KeepInMemory(std::strerror(error));
        return;
      }
      throw utils::IoError("Cannot open the undo log " + files[i] + ": " + std::strerror(error));
    }
    // The size at opening marks where this run's records start; VoidRecord counts offsets from it.
    runStart_[i] = info.st_size;
  }
  // Set last, so a throw above leaves the base unopened and the next append tries again.
  openBase_ = base_;
}

void NativeUndoLog::LockBeforeChanges() {
  if (loggingOff_ || base_.empty()) return;
  const std::string folder = utils::FolderPartOf(base_);
  if (utils::IsFolder(folder)) HoldLock(folder);
}

void NativeUndoLog::KeepInMemory(const std::string& why) {
  // Where the run may not write (an all-users cache of an ordinary user's run) the records live
  // in memory only, as long as the run: a rollback still has them, a killed run loses them.
  memoryOnly_ = true;
  openBase_ = base_;
  engine::WriteSetupLog("      < Undo logs kept in memory, " + base_ + ": " + why + " >");
}

// Also leaves memory-only mode, so the next append tries the files again.
void NativeUndoLog::CloseFiles() {
  for (auto& fd : fds_) fd.Reset();
  openBase_.clear();
  memoryOnly_ = false;
}

void NativeUndoLog::Append(const UndoRecord& record) { AppendAll({record}); }

size_t NativeUndoLog::AppendAll(const std::vector<UndoRecord>& records) {
  // Answers the index where the batch starts in records_, even for an empty batch.
  const size_t first = records_.size();
  if (records.empty()) return first;
  RefuseLineBreaks(records);
  // Files are opened on the first append and again whenever the base changed.
  if (openBase_ != base_ || (!fds_[0].valid() && !memoryOnly_)) OpenFiles();
  if (memoryOnly_) {
    records_.insert(records_.end(), records.begin(), records.end());
    // Memory-only records get zero byte lengths, since no file holds them.
    recordBytes_.resize(records_.size());
    return first;
  }
  // One write per file for the whole batch: every record is in the kernel before any of the
  // changes it describes is made.
  std::array<std::string, 4> text;
  // Each record's line length per file, newline included, is kept for CutLastRecords and
  // VoidRecord: the action "Create File" takes 12 bytes.
  std::vector<std::array<std::uint32_t, 4>> bytes(records.size());
  for (size_t r = 0; r < records.size(); ++r) {
    const std::array<const std::string*, 4> columns = {&records[r].action, &records[r].data,
                                                       &records[r].weight, &records[r].bitness};
    for (size_t i = 0; i < 4; ++i) {
      text[i] += *columns[i];
      text[i] += '\n';
      bytes[r][i] = static_cast<std::uint32_t>(columns[i]->size() + 1);
    }
  }
  auto files = LogFiles(base_);
  for (size_t i = 0; i < 4; ++i) WriteAll(fds_[i].get(), text[i], files[i]);
  records_.insert(records_.end(), records.begin(), records.end());
  recordBytes_.insert(recordBytes_.end(), bytes.begin(), bytes.end());
  // Synced later, by FlushNativeLog.
  pendingSync_ = true;
  return first;
}

size_t NativeUndoLog::LogCreatedFiles(const std::vector<std::string>& targets) {
  if (loggingOff_ || targets.empty()) return kNoRecord;
  const auto& table = UndoWeightTable();
  const auto row = std::find_if(table.begin(), table.end(), [](const UndoWeight& entry) {
    return std::string_view(entry.action) == "Create File";
  });
  std::vector<UndoRecord> records;
  records.reserve(targets.size());
  for (const auto& target : targets)
    records.push_back(
        {row->undoAction, utils::ToCommaText({target}), std::to_string(row->weight), bitness_});
  return AppendAll(records);
}

// Only a Delete File record can be voided. Its action is overwritten in memory and, when the files
// are open, in place in the action file.
void NativeUndoLog::VoidRecord(size_t index) {
  if (index >= records_.size() || records_[index].action != "Delete File") return;  // or voided
  static_assert(std::string_view("Delete File").size() == std::string_view(kVoidedAction).size());
  records_[index].action = kVoidedAction;
  if (memoryOnly_ || !fds_[0].valid()) return;
  std::int64_t offset = runStart_[0];
  // Adds the action lengths of earlier records to the run start: with a run start of 100 and two
  // earlier 12-byte actions, index 2 is at 124.
  for (size_t r = 0; r < index; ++r) offset += recordBytes_[r][0];
  // The same length in place: the line structure of the four files stays as it is. (A file
  // opened for appending would write at its end whatever the offset.)
  const std::string file = base_ + kUndoLogSuffixes[0];
  utils::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  const std::string_view text(kVoidedAction);
  if (!fd.valid() ||
      ::pwrite(fd.get(), text.data(), text.size(), offset) != static_cast<ssize_t>(text.size()))
    throw utils::IoError("Cannot void an undo record in " + file + ": " + std::strerror(errno));
  pendingSync_ = true;
}

void NativeUndoLog::DropLastNativeLogEntries(size_t count) {
  if (!loggingOff_ && count > 0 && !records_.empty()) CutLastRecords(count);
}

// Truncates each open file by the byte lengths of the last count records and drops them from
// memory; a count above the record count cuts them all. Answers whether every open file ended
// empty; files not open are skipped.
bool NativeUndoLog::CutLastRecords(size_t count) {
  const size_t keep = records_.size() - std::min(count, records_.size());
  bool nothingLeft = true;
  for (size_t i = 0; i < 4; ++i) {
    std::int64_t cut = 0;
    for (size_t r = keep; r < records_.size(); ++r) cut += recordBytes_[r][i];
    struct stat info {};
    if (!fds_[i].valid() || ::fstat(fds_[i].get(), &info) != 0) continue;
    (void)::ftruncate(fds_[i].get(), info.st_size - cut);
    nothingLeft = nothingLeft && info.st_size - cut == 0;
  }
  records_.resize(keep);
  recordBytes_.resize(keep);
  pendingSync_ = true;
  return nothingLeft;
}

std::string NativeUndoLog::FlushNativeLog(const std::string& base) {
  SetBase(base);
  // Where the folder exists the four files are there afterwards; logs of which only some files
  // exist are left as they are (damaged, not made anew).
  if (!fds_[0].valid() && !base_.empty() && utils::IsFolder(utils::FolderPartOf(base_)))
    NativeLogFilesExist(base_, true);
  // Synced only when records came since the last sync: each sync may cost a journal commit.
  if (pendingSync_) {
    std::vector<int> open;
    for (auto& fd : fds_)
      if (fd.valid()) open.push_back(fd.get());
    utils::SyncFilesTogether(open);
  }
  pendingSync_ = false;
  // Answers the log folder when this run made any level of it, else empty text.
  return createdLevels_.empty() ? std::string() : utils::FolderPartOf(base_);
}

// Once no record is left, the backup folder goes if it is empty. The log files and the folder
// levels this run made go only when every open file is empty too. Levels are removed deepest
// first, stopping at the first that rmdir refuses.
void NativeUndoLog::RemoveRunRecords(size_t count) {
  const bool nothingLeft = CutLastRecords(count);
  if (records_.empty()) RemoveEmptyBackupFolder();
  if (createdLevels_.empty() || !nothingLeft || !records_.empty()) return;
  CloseFiles();
  for (const auto& file : LogFiles(base_)) ::unlink(file.c_str());
  for (const auto& level : createdLevels_)
    if (::rmdir(level.c_str()) != 0) break;
  createdLevels_.clear();
}

// Collects the backups kept aside by this run and by uncommitted runs before it: Restore File
// records with both a target and a backup, plus those carried from an old base. It then writes the
// commit mark and starts a new run, with current file sizes as the run start and the in-memory
// records cleared.
std::vector<std::pair<std::string, std::string>> NativeUndoLog::CommitRun() {
  std::vector<std::pair<std::string, std::string>> backups = std::move(carriedBackups_);
  carriedBackups_.clear();
  if (!records_.empty()) {
    // The files hold this run's records and those of killed runs before it; logs kept in memory
    // hold this run's only.
    std::vector<std::pair<std::string, std::string>> records;
    if (fds_[0].valid())
      records = RecordsSinceLastCommit(base_);
    else
      for (const auto& record : records_) records.emplace_back(record.action, record.data);
    for (const auto& [action, data] : records) {
      if (action != kRestoreFileAction) continue;
      std::vector<std::string> items = utils::FromCommaText(data);
      if (items.size() == 2) backups.emplace_back(items[0], items[1]);
    }
    // The mark is written only to open files; logs kept in memory simply end with the run.
    if (fds_[0].valid()) AppendAll({{kRunCommittedAction, "", "0", bitness_}});
  }
  for (size_t i = 0; i < 4; ++i) {
    struct stat info {};
    if (fds_[i].valid() && ::fstat(fds_[i].get(), &info) == 0) runStart_[i] = info.st_size;
  }
  records_.clear();
  recordBytes_.clear();
  createdLevels_.clear();
  unfinishedTargets_.reset();
  return backups;
}

bool NativeUndoLog::NamedByUnfinishedRun(const std::string& path) {
  // The set is built on the first call from the Delete File records since the last commit and
  // reused afterwards. CommitRun and SetBase reset it, so it is read again after them.
  if (!unfinishedTargets_) {
    unfinishedTargets_.emplace();
    std::vector<std::pair<std::string, std::string>> records;
    if (!loggingOff_ && !base_.empty()) records = RecordsSinceLastCommit(base_);
    for (const auto& [action, data] : records) {
      const std::vector<std::string> items = utils::FromCommaText(data);
      if (action == "Delete File" && items.size() == 1) unfinishedTargets_->insert(items[0]);
    }
  }
  return unfinishedTargets_->count(path) != 0;
}

std::string NativeUndoLog::BackupFolderFor(const std::string& target) {
  if (loggingOff_ || base_.empty()) return {};
  if (openBase_ != base_ || (!fds_[0].valid() && !memoryOnly_)) OpenFiles();
  if (memoryOnly_) return {};
  // The backup folder sits beside the logs and is checked once, with its device cached. An empty
  // answer means no backup: logging off, logs kept in memory, a folder that cannot be made or
  // checked, or a target folder on another device.
  const std::string folder = base_ + ".backups";
  struct stat info {};
  if (!backupDevice_) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Only a real folder of this process's own, never one that a link or another user put there.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
      return {};
    backupDevice_ = info.st_dev;
  }
  std::string targetFolder = utils::ExcludeDelimiter(utils::FolderPartOf(target));
  if (targetFolder.empty()) targetFolder = "/";
  if (::stat(targetFolder.c_str(), &info) != 0 || info.st_dev != *backupDevice_) return {};
  return folder + "/";
}

void NativeUndoLog::RemoveEmptyBackupFolder() {
  if (base_.empty()) return;
  // rmdir removes only an empty folder; once it is gone, the cached device is forgotten so the
  // next backup checks the folder again.
  if (::rmdir((base_ + ".backups").c_str()) == 0) backupDevice_.reset();
}

void NativeUndoLog::Reset() {
  // Closes the files before every field is replaced by those of a fresh log.
  CloseFiles();
  *this = NativeUndoLog();
}

std::string GetNativeLogBase(const std::string& setupFilePath) {
  // NATIVE_LOGGING names the base when it is set, is not FALSE, its folder exists and all four
  // files are there. Otherwise the base is the product code in the stub bundle's Library folder,
  // under the engine cache's revision folder.
  const std::string named = engine::GetVariable("NATIVE_LOGGING");
  if (!named.empty() && !utils::SameText(named, "FALSE") &&
      utils::IsFolder(utils::FolderPartOf(named)) && NativeLogFilesExist(named, false))
    return named;
  const auto& database = engine::Globals().database;
  const std::string revision =
      engine::GetEngineCacheFolder(engine::UseAllUsersEngineCache(setupFilePath)) +
      database.revisionCode + "/";
  const std::string name = utils::NameWithoutExtension(utils::FileNameOf(setupFilePath));
  return revision + engine::FindStubAppBundle(revision, name) + ".app/Contents/Library/" +
         database.productCode;
}

NativeUndoLog& UndoLog() {
  static NativeUndoLog log;
  return log;
}

}  // namespace native
