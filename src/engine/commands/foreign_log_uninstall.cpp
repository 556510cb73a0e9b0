#include "engine/commands/foreign_log_uninstall.h"

#include <unistd.h>

#include "engine/commands/installed_copy.h"
#include "engine/engine_globals.h"
#include "engine/hosts/native_log_control.h"
#include "engine/support/engine_cache.h"
#include "engine/support/revision_folder.h"
#include "engine/support/revision_removal.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace engine {
namespace {

constexpr const char* kSettingNames[] = {"NATIVE_ERROR", "NATIVE_OVERWRITE",
                                         "NATIVE_OVERWRITE_OLDER", "NATIVE_OVERRIDE_PERMISSIONS",
                                         "NATIVE_OVERRIDE_NON_RESTORABLE_PERMISSIONS"};

void DeleteLogFiles(const std::string& base) {
  for (const char* suffix :
       {".native.elements.log", ".native.data.log", ".native.weight.log", ".native.bitness.log"})
    ::unlink((base + suffix).c_str());
}

// The folder `levels` path levels above the path, with "/".
std::string FolderAbove(std::string path, int levels) {
  for (int level = 0; level < levels; ++level)
    path = utils::FolderPartOf(utils::ExcludeDelimiter(path));
  return path;
}

// The revision folder the logs lie in, when the folder four levels above the base is exactly
// that and holds a setup bundle copy; else empty.
std::string OwnRevisionFolderOf(const ScriptRun& run, const std::string& base) {
  const auto& db = Globals().database;
  const std::string root = InstalledCacheRoot(run);
  std::string revisionFolder;
  try {
    revisionFolder = RevisionFolderIn(root, db.revisionCode);
  } catch (const utils::RuntimeError&) {
    return "";
  }
  const std::string above = FolderAbove(base, 4);
  if (above != revisionFolder) return "";
  const std::string bundle = FolderAbove(base, 3);
  if (!utils::EndsWithIgnoreCase(utils::ExcludeDelimiter(bundle), ".app") ||
      !utils::IsFolder(bundle))
    return "";
  return revisionFolder;
}

}  // namespace

NativeSettingsMemo::NativeSettingsMemo() {
  for (size_t n = 0; n < values_.size(); ++n) values_[n] = GetVariable(kSettingNames[n]);
}

void NativeSettingsMemo::Restore() const {
  for (size_t n = 0; n < values_.size(); ++n)
    DefineVariable(kSettingNames[n], values_[n], "Native Foreign Log Processor");
}

bool UsesForeignNativeLogs() {
  const std::string named = GetVariable("NATIVE_LOGGING");
  return !named.empty() && !utils::SameText(named, "FALSE");
}

void FinishForeignLogUninstall(const ScriptRun& run, int answer, const NativeSettingsMemo& memo) {
  // Given back also when the removal below raises.
  struct RestoreAtEnd {
    const NativeSettingsMemo& memo;
    ~RestoreAtEnd() { memo.Restore(); }
  } restore{memo};
  if (answer == 1) {
    const std::string base = GetVariable("NATIVE_LOGGING");
    const bool sameFolder = utils::SameText(utils::FolderPartOf(GetVariable("NATIVE_OLDLOG")),
                                            utils::FolderPartOf(base));
    const std::string revisionFolder = sameFolder ? OwnRevisionFolderOf(run, base) : "";
    if (sameFolder && revisionFolder.empty())
      WriteSetupLog("    Not the product's revision folder, only the logs deleted: \"" +
                    FolderAbove(base, 4) + "\"");
    if (revisionFolder.empty())
      DeleteLogFiles(base);
    else
      RemoveRevisionFolder(InstalledCacheRoot(run), Globals().database.revisionCode);
    // The undo log moves to the base that is left, so that the end of the run does not make
    // the deleted files anew.
    NativeLogControl& logs = GetNativeLogControl();
    logs.FlushNativeLog(logs.GetNativeLogBase());
  }
}

}  // namespace engine
