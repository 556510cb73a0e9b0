#include "engine/interpreter/end_of_run.h"

#include <filesystem>

#include "engine/engine_globals.h"
#include "engine/hosts/feature_model.h"
#include "engine/hosts/native_engine.h"
#include "engine/hosts/native_rollback.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/engine_cache.h"
#include "engine/support/signal_cancel.h"
#include "engine/support/trace_log.h"
#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_store.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/folder_delete.h"
#include "utils/path_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr int kWebBuild = 2;

// A revision code names a folder of its own inside the engine cache, never anything else.
bool IsSafeFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string SetupName(const ScriptRun& run) {
  return utils::NameWithoutExtension(utils::FileNameOf(run.setupFilePath));
}

void CleanWebMediaCache(const ScriptRun& run) {
  std::string keep = ExpandCompilerVariables("#CACHESOURCES#");
  if (keep.empty() || utils::TextToBoolDefault(utils::UpperCase(keep), true)) return;
  const auto& db = Globals().database;
  if (db.buildMode != kWebBuild || !IsSafeFolderName(db.revisionCode)) return;
  std::string cache = GetEngineCacheFolder(UseAllUsersEngineCache(run.setupFilePath));
  if (cache.empty()) return;
  fs::path revision = fs::path(utils::IncludeDelimiterIfAny(cache)) / db.revisionCode;
  std::error_code ec;
  if (fs::is_symlink(revision, ec) || !fs::is_directory(revision, ec)) return;
  for (const auto& entry : fs::directory_iterator(revision, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
    if (utils::SameText(name, "OFFLINE") || utils::EndsWithIgnoreCase(name, ".app")) continue;
    for (int pass = 0; pass < 3; ++pass) utils::DeleteFolderTree(entry.path().string(), true);
    utils::RemoveFolder(entry.path().string());
  }
}

void SaveState(const ScriptRun& run) {
  if (run.stateSaveSuppressed) return;
  if (PersistedVariables().empty() && !run.anApplyInstallWasCalled) return;
  const auto& db = Globals().database;
  std::string revision = db.buildMode == 3 ? std::string() : db.revisionCode;
  std::string name = SetupName(run);
  const bool allUsers = run.installedCacheAllUsers ? *run.installedCacheAllUsers
                                                   : UseAllUsersEngineCache(run.setupFilePath);
  const std::string cache = GetEngineCacheFolder(allUsers);
  const std::string folders = revision + "/" + name + ".app/Contents/Library/";
  // Only a full save creates the file; a rewrite of the variable part needs the old one, so
  // without its folders nothing is written and no folder is made for nothing.
  const bool full = run.anApplyInstallWasCalled;
  if (!utils::OwnedFoldersBelow(cache, folders, full)) return;
  // Left as it is when "Apply Changes" wrote the same state (utils::ReplaceOwnedFile).
  GetFeatureModel().SaveStateFile(cache + folders + name + ".dat", full, run.nativeBitness,
                                  !allUsers, nullptr);
}

}  // namespace

void RunEndOfRunSteps(const ScriptRun& run) {
  try {
    // A signal's cancel: this run's changes go before the end commits them.
    if (CancelSignal() != 0) GetNativeRollback().RollbackNativeChanges();
  } catch (const std::exception&) {
  }
  try {
    GetNativeEngine().EndRun();
  } catch (const std::exception&) {
  }
  try {
    CleanWebMediaCache(run);
  } catch (const std::exception&) {
  }
  try {
    SaveState(run);
  } catch (const std::exception& error) {
    // The run's outcome stands; the reason stays in the trace (a refused link, a full disk).
    WriteSetupLog(std::string("    State file not saved: ") + error.what());
  }
}

}  // namespace engine
