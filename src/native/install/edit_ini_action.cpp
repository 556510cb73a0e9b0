#include "native/install/edit_ini_action.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/support/trace_log.h"
#include "native/guarded_paths.h"
#include "native/install/native_actions.h"
#include "native/install/native_processors.h"
#include "native/install/undo_log.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/ini_file.h"

namespace native {
namespace {

constexpr std::int64_t kIniEditWeight = 10240;

// Records what a rollback needs to give the file back: a copy of its text kept aside, or that
// there was no file (the rollback then removes the one the edit makes). Answers the copy's name,
// empty when none was made. The copy goes with the others when rollback stops being allowed.
std::string KeepOldText(const std::string& file) {
  if (UndoLog().LoggingOff()) return {};
  struct stat info {};
  if (const int error = GuardedLstat(file, info)) {
    if (error == ENOENT) UndoLog().LogBackup(file, {});
    return {};
  }
  if (!S_ISREG(info.st_mode)) return {};
  const std::string backup = BackupNameFor(file);
  GuardedCopyNewFile(file, backup);
  UndoLog().LogBackup(file, backup);
  return backup;
}

}  // namespace

bool EditIniFileAction(NativeThread& thread, std::vector<std::string> record) {
  record.resize(std::max<size_t>(record.size(), 5));
  const std::string &file = record[0], &section = record[1], &key = record[2];
  const int mode = IniEditModeOf(record[4]);
  const IniEdit edit = PlanIniEdit(LoadIniFile(file), file, section, key, record[3], mode);
  if (!edit.write) return true;
  const std::string text = IniEditText(file, section, key, *edit.write);
  if (!AdvanceNativeProgress(thread, kIniEditWeight, text)) return false;
  const size_t recordsBefore = UndoLog().RunRecords().size();
  std::string backup;
  if (!edit.undoItems.empty()) {
    backup = KeepOldText(file);
    UndoLog().LogNativeAction("Edit INI File", utils::ToCommaText(edit.undoItems));
  }
  RetryOutcome outcome = RunRetryLoop(
      thread, text,
      [&] {
        errno = 0;
        try {
          WriteIniValue(file, section, key, *edit.write);
          return 0;
        } catch (const std::exception&) {
          return errno != 0 ? errno : EIO;
        }
      },
      [] { return false; });
  if (outcome.done) {
    engine::WriteSetupLog("        < " + text + " >");
  } else {
    // Nothing was changed: the records and the copy go again.
    UndoLog().DropLastNativeLogEntries(UndoLog().RunRecords().size() - recordsBefore);
    if (!backup.empty()) GuardedUnlink(backup);
  }
  return !outcome.aborted;
}

bool NativeEditIniFile(NativeThread& thread, const std::string& file, const std::string& section,
                       const std::string& key, const std::string& value, int mode) {
  return RunNativeActionWith(thread, "Edit INI File",
                             EditIniFileRecord(file, section, key, value, mode));
}

bool NativeWriteRegistryString(NativeThread& thread, RegistryRoot root, const std::string& key,
                               const std::string& name, const std::string& value, bool flag) {
  return RunNativeActionWith(thread, "Write Registry",
                             WriteRegistryStringRecord(flag, root, key, name, value));
}

bool NativeWriteRegistryInteger(NativeThread& thread, RegistryRoot root, const std::string& key,
                                const std::string& name, std::int64_t value, bool flag) {
  return RunNativeActionWith(thread, "Write Registry",
                             WriteRegistryIntegerRecord(flag, root, key, name, value));
}

}  // namespace native
