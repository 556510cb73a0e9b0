#include "engine/interpreter/end_of_run.h"

#include <filesystem>

#include "engine/engine_globals.h"
#include "engine/hosts/feature_model.h"
#include "engine/hosts/native_engine.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/engine_cache.h"
#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_store.h"
#include "utils/file_ops.h"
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
  const bool allUsers = UseAllUsersEngineCache(run.setupFilePath);
  std::string folder =
      GetEngineCacheFolder(allUsers) + revision + "/" + name + ".app/Contents/Library/";
  if (!utils::ForceDirectories(folder)) return;
  GetFeatureModel().SaveStateFile(folder + name + ".dat", run.anApplyInstallWasCalled,
                                  run.nativeBitness, !allUsers);
}

}  // namespace

void RunEndOfRunSteps(const ScriptRun& run) {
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
  } catch (const std::exception&) {
  }
}

}  // namespace engine
