#include "native/lifecycle/boot_strap.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/features/byte_counts.h"
#include "engine/features/feature_lists.h"
#include "engine/features/state_file.h"
#include "engine/interpreter/action_state_file.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/engine_cache.h"
#include "engine/support/instance_file.h"
#include "engine/support/redirect_file.h"
#include "engine/support/trace_log.h"
#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_store.h"
#include "native/install/system_queries.h"
#include "native/install/undo_log.h"
#include "native/lifecycle/product_state.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace native {
namespace {

namespace fs = std::filesystem;
using engine::DefineVariable;
using engine::Features;
using engine::GetVariable;
using engine::Globals;

constexpr const char* kTag = "Bootstrap";
constexpr const char* kInitialization = "Initialization";

std::string RevisionFolder(bool allUsers) {
  return engine::GetEngineCacheFolder(allUsers) + Globals().database.revisionCode + "/";
}

bool LoadOldDataWanted() {
  return utils::SameText(engine::ExpandCompilerVariables("#LOADOLDDATA#"), "TRUE");
}

void TakeOverFacts(engine::ScriptRun& run, const engine::StateFileLoad& load) {
  if (load.nativeBitness) run.nativeBitness = *load.nativeBitness;
  if (load.anApplyInstallWasCalled) run.anApplyInstallWasCalled = *load.anApplyInstallWasCalled;
}

// Step 7: whether this revision is installed; old-data is set for a run that upgrades.
bool DecideMaintenance(const engine::ScriptRun& run, bool redo, bool& loadOldData) {
  if (redo) return false;
  try {
    if (engine::VariableExists("NEEDSUPGRADE") &&
        utils::TextToBoolDefault(GetVariable("NEEDSUPGRADE"), true)) {
      loadOldData = LoadOldDataWanted();
      return false;
    }
    return QueryOwnNativeProductState(run.setupFilePath) == kProductInstalled;
  } catch (const std::exception&) {
    return false;
  }
}

// The sum of the sizes of the selected features that are not deleted.
std::int64_t SelectedSize(const engine::FeatureLists& model) {
  std::int64_t total = 0;
  const auto& names = model.Names();
  const auto& states = model.States();
  for (size_t i = 0; i < names.size() && i < states.size(); ++i)
    if (utils::TextToBoolStrict(states[i]) && !model.IsComponentDeleted(names[i]))
      total = engine::SaturatingAdd(total, model.GetComponentSize(names[i]));
  return total;
}

// Step 9: the folder of an older installation from the redirect files; empty when none. One
// for all users counts only where that scope is open to the run (it could not be changed).
std::string OldInstallationFolder() {
  try {
    const std::string& product = Globals().database.productCode;
    const std::string allUsers =
        engine::AllUsersEngineScopeOpen() ? engine::ReadRedirectFolder(product, true) : "";
    bool preferAll = !allUsers.empty() && utils::IsFolder(allUsers);
    const std::string own = engine::ReadRedirectFolder(product, false);
    if (!NativeLogFilesExist(allUsers + product, false) && !own.empty() &&
        NativeLogFilesExist(own + product, false))
      preferAll = false;
    return preferAll ? allUsers : own;
  } catch (const std::exception&) {
    return {};
  }
}

// The folder of a revision folder's setup copy that holds its state file, ".par" file and logs.
std::string CopyLibraryFolder(const std::string& revisionFolder, const std::string& setupName) {
  return revisionFolder + engine::FindStubAppBundle(revisionFolder, setupName) +
         ".app/Contents/Library/";
}

// Step 10: the log base of another installed revision with its undo logs; empty when none.
std::string OldLogBase(const std::string& oldFolder, const std::string& setupName) {
  if (oldFolder.empty()) return {};
  const std::string& product = Globals().database.productCode;
  const std::string base = CopyLibraryFolder(oldFolder, setupName) + product;
  if (!NativeLogFilesExist(base, false)) return {};
  if (utils::FileNameOf(utils::ExcludeDelimiter(oldFolder)) == Globals().database.revisionCode)
    return {};
  return base;
}

// Step 11: the state file of the older installation; empty when there is none. It is looked
// for where "Apply Changes" keeps it, in the library folder of the copy.
std::string OldStateFile(const std::string& oldFolder, const std::string& setupName) {
  if (oldFolder.empty() || !utils::IsFolder(oldFolder)) return {};
  const std::string folder = CopyLibraryFolder(utils::IncludeDelimiterIfAny(oldFolder), setupName);
  std::vector<std::string> candidates;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (utils::SameText(utils::FileExtensionText(name), "dat") &&
        !utils::SameText(name, "instance.dat"))
      candidates.push_back(name);
  }
  // Sorted, so that the choice among several does not depend on the directory's order.
  std::sort(candidates.begin(), candidates.end());
  if (candidates.size() == 1) return folder + candidates.front();
  if (!utils::FileExistsEx(folder + "zelt.lib", false) ||
      !utils::FileExistsEx(folder + "zeltstub.res", false))
    return {};
  for (const auto& name : candidates)
    if (utils::FileExistsEx(folder + utils::NameWithoutExtension(name) + ".par", false))
      return folder + name;
  return {};
}

void TraceInstallationOfAllUsers() {
  if (engine::AllUsersEngineScopeOpen()) return;
  const std::string folder = engine::ReadRedirectFolder(Globals().database.productCode, true);
  if (!folder.empty())
    engine::WriteSetupLog(
        "    Installed for all users, which this run may not change; not taken "
        "as this user's: \"" +
        folder + "\"");
}

}  // namespace

void InstalledProductBootstrap::BootStrap(engine::ScriptRun& run, bool redo) {
  auto& globals = Globals();
  auto& database = globals.database;
  auto& model = Features();
  const std::string setupName = utils::NameWithoutExtension(utils::FileNameOf(run.setupFilePath));

  // 1-3: who the product is.
  const std::string instancePath = utils::IncludeDelimiterIfAny(run.rootDir) + "instance.dat";
  const bool instanceFilePresent = utils::FileExistsEx(instancePath, false);
  if (instanceFilePresent) {
    if (auto codes = engine::ReadInstanceFile(instancePath)) {
      database.productCode = codes->productCode;
      database.revisionCode = codes->revisionCode;
      database.productTitle = codes->productTitle;
    }
  }
  DefineVariable("PRODUCTCODE", database.productCode, kTag);
  DefineVariable("REVISIONCODE", database.revisionCode, kTag);
  globals.defaultTargetDir = GetProgramFilesBase() + database.productTitle + "/";

  // 4-5: the engine-cache places of the run's scope.
  const bool root = IsRootUser();
  const std::string revisionFolder = RevisionFolder(root);
  DefineVariable("UNINSTALLLINK", revisionFolder + setupName + ".app", kTag);
  DefineVariable("ENGINECACHE", revisionFolder, kTag);
  globals.currentDataFolder = globals.dataFolder;
  if (database.buildMode == 2) {
    globals.localDataFolder = globals.setupDataFolder;
    globals.dataFolder = revisionFolder;
    globals.currentDataFolder = globals.dataFolder;
  }
  DefineVariable("DATADIR", globals.dataFolder, kTag);

  // 6-7: installed or not. An installation for all users stays theirs where the run may not
  // write there: it is neither walked, nor appended to, nor removed; this run installs its own.
  TraceInstallationOfAllUsers();
  DefineVariable("NEEDSUPGRADE", "FALSE", kTag);
  bool loadOldData = false;
  const bool maintenance = DecideMaintenance(run, redo, loadOldData);
  DefineVariable("MAINTENANCE", utils::BoolToUpperText(maintenance), kTag);
  model.SetInstalledSizeBase(0);

  // 8: the saved selection of this revision, or a fresh model.
  const bool allUsersCache = engine::UseAllUsersEngineCache(run.setupFilePath);
  const std::string cacheRevision =
      engine::GetEngineCacheFolder(allUsersCache) + database.revisionCode + "/";
  // Where "Apply Changes" keeps the state file: in the library folder of the installed copy.
  const std::string library = cacheRevision + setupName + ".app/Contents/Library/";
  if (utils::TextToBoolStrict(GetVariable("MAINTENANCE"))) {
    // A bootstrap run again after an OVERRIDECACHE change would otherwise load every feature
    // a second time.
    model.ClearComponents();
    const engine::StateFileLoad load =
        engine::LoadStateFile(model, library + setupName + ".dat", false, false);
    if (load.outcome == engine::StateFileLoad::Outcome::kDamaged) {
      BootStrap(run, true);
      return;
    }
    TakeOverFacts(run, load);
    model.SetInstalledSizeBase(SelectedSize(model));
    engine::LoadActionStateFile(library + setupName + ".par", run.actionStates);
  } else {
    model.ClearComponents();
    model.DefineComponent(engine::kRootFeature, "", true);
    model.SetInstalledSizeBase(0);
    run.actionStates.clear();
    DefineVariable("TARGETDIR", globals.defaultTargetDir, kTag);
    DefineVariable("STARTMENU", database.productTitle, kTag);
    DefineVariable("ALLUSERS", utils::BoolToUpperText(root), kTag);
    if (!redo)
      TakeOverFacts(run,
                    engine::LoadStateFile(model, cacheRevision + setupName + ".dat", false, false));
  }

  // 9-12: an older installation of the product.
  const std::string oldFolder = OldInstallationFolder();
  const std::string oldLogBase = OldLogBase(oldFolder, setupName);
  DefineVariable("NATIVE_OLDLOG", oldLogBase, kTag);
  const std::string oldStateFile = OldStateFile(oldFolder, setupName);
  const bool oldStateLoaded = loadOldData && !oldStateFile.empty();
  if (oldStateLoaded) TakeOverFacts(run, engine::LoadStateFile(model, oldStateFile, false, true));
  if (!oldLogBase.empty()) {
    DefineVariable("RECOMMENDEDUPGRADE", "TRUE", kTag);
    // Read once: a second read would append its features again.
    if (!oldStateLoaded && LoadOldDataWanted() && !oldStateFile.empty())
      TakeOverFacts(run, engine::LoadStateFile(model, oldStateFile, false, true));
  } else {
    DefineVariable("RECOMMENDEDUPGRADE", "FALSE", kTag);
  }

  // 13: a run of the installed product that is not its engine-cache copy.
  DefineVariable("NEWINSTANCE", "FALSE", kInitialization);
  if (!instanceFilePresent && (utils::TextToBoolStrict(GetVariable("MAINTENANCE")) ||
                               utils::TextToBoolStrict(GetVariable("NEEDSUPGRADE"))))
    DefineVariable("NEWINSTANCE", "TRUE", kInitialization);
}

}  // namespace native
