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

#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "native/actions/ini_edit.h"
#include "native/install/local_file_copy.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"
#include "native/install/paced_progress.h"
#include "native/install/undo_log.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/path_text.h"
#include "utils/protected_paths.h"
#include "utils/unique_fd.h"

namespace native {
namespace {

constexpr size_t kChunk = 64 * 1024;

// Reads a file's lines from the last to the first, a block at a time.
class ReverseLineReader {
 public:
  explicit ReverseLineReader(int fd) : fd_(fd) {
    struct stat info {};
    position_ = ::fstat(fd, &info) == 0 ? info.st_size : 0;
    // The last line end closes the last line; it starts none.
    char last = 0;
    if (position_ > 0 && ::pread(fd_, &last, 1, position_ - 1) == 1 && last == '\n') --position_;
  }

  // The next line from the end, into `line` (its storage reused); the caller asks only as
  // often as the file has lines.
  void Next(std::string& line) {
    for (;;) {
      const size_t end = pending_.rfind('\n');
      if (end != std::string::npos) {
        line.assign(pending_, end + 1);
        pending_.resize(end);
        return;
      }
      if (position_ == 0) {
        line.swap(pending_);
        pending_.clear();
        return;
      }
      const std::int64_t start = std::max<std::int64_t>(0, position_ - kChunk);
      std::string block(static_cast<size_t>(position_ - start), '\0');
      ssize_t n = ::pread(fd_, block.data(), block.size(), start);
      if (n != static_cast<ssize_t>(block.size()))
        throw utils::IoError(std::string("Cannot read an undo log: ") + std::strerror(errno));
      pending_.insert(0, block);
      position_ = start;
    }
  }

 private:
  int fd_;
  std::int64_t position_ = 0;
  std::string pending_;
};

std::int64_t WeightOf(const std::string& text) {
  std::int64_t value = 0;
  std::string_view trimmed(text);
  if (!trimmed.empty() && trimmed.back() == '\r') trimmed.remove_suffix(1);
  auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size())
    throw utils::RuntimeError("\"" + text + "\" is not a valid integer value.");
  return value;
}

bool SomethingAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsFolderAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int ErrorOf(int result) { return result == 0 || errno == ENOENT ? 0 : errno; }

// The trace line of a path walked; built only when a log keeps it (once per file of a remove).
void TraceWalked(const std::string& path) {
  if (engine::TraceLogWanted()) engine::WriteSetupLog("          < " + path + " >");
}

// The folder of the file removed last, kept open: the files of one folder follow each other in
// the logs, and removing each relative to its open folder spares the kernel the walk down the
// whole path for every file. The walk forgets it after any record that is not a file's removal
// (that may change folders); a removal that fails through it is tried by the whole path.
class OpenFolder {
 public:
  // Removes the file or link at `path`; answers as ErrorOf does.
  int Unlink(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash + 1);
    if (slash == std::string::npos || name.empty() || name == "." || name == "..")
      return Plain(path);
    const std::string_view folder = std::string_view(path).substr(0, slash == 0 ? 1 : slash);
    if (!fd_.valid() || folder != name_) {
      fd_.Reset(::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
  static int Plain(const std::string& path) { return ErrorOf(::unlink(path.c_str())); }

  utils::UniqueFd fd_;
  std::string name_;
};

enum class Step { kWalked, kSkipped, kStop };

// Removes one file or link (never what a link points to), through `folder` when given.
Step RemoveEntry(NativeThread& thread, const std::string& path, OpenFolder* folder = nullptr) {
  RetryOutcome outcome = RunRetryLoop(
      thread, path, [&] { return folder ? folder->Unlink(path) : ErrorOf(::unlink(path.c_str())); },
      [&] { return !SomethingAt(path); });
  if (outcome.aborted) return Step::kStop;
  if (outcome.done) TraceWalked(path);
  return Step::kWalked;
}

Step RemoveFolderLevels(NativeThread& thread, const std::vector<std::string>& levels) {
  for (const auto& level : levels) {
    if (!IsFolderAt(level) || !IsFolderEmpty(level)) break;
    RetryOutcome outcome = RunRetryLoop(
        thread, level, [&] { return ErrorOf(::rmdir(level.c_str())); },
        [&] { return !SomethingAt(level); });
    if (outcome.aborted) return Step::kStop;
    if (!outcome.done) break;
    TraceWalked(level);
  }
  return Step::kWalked;
}

// Rollback puts the replaced file back, or takes the run's file away when nothing was there
// (no backup); once rollback is over the backup only needs to go.
Step RestoreBackup(NativeThread& thread, const std::string& target, const std::string& backup,
                   bool uninstall) {
  if (backup.empty()) return uninstall ? Step::kSkipped : RemoveEntry(thread, target);
  if (!SomethingAt(backup)) return Step::kSkipped;
  if (uninstall) return RemoveEntry(thread, backup);
  RetryOutcome outcome = RunRetryLoop(
      thread, target, [&] { return ErrorOf(::rename(backup.c_str(), target.c_str())); },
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

Step UndoOneRecord(NativeThread& thread, PacedProgress& progress, OpenFolder& folder,
                   const UndoRecord& record, bool uninstall) {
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

bool RollBackThisRun(NativeThread& thread) {
  NativeUndoLog& log = UndoLog();
  log.FlushNativeLog(GetNativeLogBase(Native().SetupFilePath));
  const std::vector<UndoRecord> records = log.RunRecords();
  std::int64_t total = 0;
  for (const auto& record : records) total += WeightOf(record.weight);
  ProgressFrame frame(total);
  PacedProgress progress(thread, total);
  OpenFolder folder;
  size_t walked = 0;
  bool complete = true;
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (UndoOneRecord(thread, progress, folder, *it, false) == Step::kStop) {
      complete = false;
      break;
    }
    ++walked;
  }
  log.RemoveRunRecords(walked);
  return complete;
}

bool UninstallAll(NativeThread& thread) {
  NativeUndoLog& log = UndoLog();
  const std::string base = GetNativeLogBase(Native().SetupFilePath);
  log.FlushNativeLog(base);
  const LogRepair repair = RepairNativeLogs(base);
  if (repair == LogRepair::kNone || repair == LogRepair::kDamaged) {
    engine::WriteSetupLog("        < No undo logs to walk at " + base + " >");
    return false;
  }
  // A privileged run acts only on logs that root alone can have written.
  const bool root = ::geteuid() == 0;
  std::string why;
  if (root && !utils::OnlyRootCanChangeFolder(FolderForRootCheck(base), why)) {
    engine::WriteSetupLog("        < Undo logs not owned by root, not walked: " + why + " >");
    return false;
  }
  std::array<utils::UniqueFd, 4> fds;
  for (size_t i = 0; i < 4; ++i) {
    const std::string file = base + kUndoLogSuffixes[i];
    fds[i].Reset(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fds[i].valid() || ::fstat(fds[i].get(), &info) != 0)
      throw utils::IoError("Cannot open the undo log " + file + ": " + std::strerror(errno));
    if (root && !utils::OnlyRootCanChange(info)) {
      engine::WriteSetupLog("        < Undo logs not owned by root, not walked: " + file + " >");
      return false;
    }
  }
  // The weights first, forwards: the total of the progress display.
  std::uint64_t count = 0;
  std::int64_t total = 0;
  {
    struct stat info {};
    ::fstat(fds[2].get(), &info);
    std::string text(kChunk, '\0');
    std::string line;
    for (std::int64_t offset = 0; offset < info.st_size;) {
      ssize_t n = ::pread(fds[2].get(), text.data(), text.size(), offset);
      if (n <= 0) throw utils::IoError("Cannot read the undo log weights.");
      for (ssize_t i = 0; i < n; ++i) {
        if (text[static_cast<size_t>(i)] != '\n') {
          line += text[static_cast<size_t>(i)];
          continue;
        }
        if (count == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        total += WeightOf(line);
        line.clear();
        ++count;
      }
      offset += n;
    }
  }
  ProgressFrame frame(total);
  PacedProgress progress(thread, total);
  OpenFolder folder;
  std::array<ReverseLineReader, 4> readers = {
      ReverseLineReader(fds[0].get()), ReverseLineReader(fds[1].get()),
      ReverseLineReader(fds[2].get()), ReverseLineReader(fds[3].get())};
  UndoRecord record;
  for (std::uint64_t i = 0; i < count; ++i) {
    readers[0].Next(record.action);
    readers[1].Next(record.data);
    readers[2].Next(record.weight);
    readers[3].Next(record.bitness);
    if (i + 1 == count)  // the first lines: a reader skips a byte-order mark
      for (std::string* field : {&record.action, &record.data, &record.weight, &record.bitness})
        if (field->rfind("\xEF\xBB\xBF", 0) == 0) field->erase(0, 3);
    if (UndoOneRecord(thread, progress, folder, record, true) == Step::kStop) return false;
  }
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
