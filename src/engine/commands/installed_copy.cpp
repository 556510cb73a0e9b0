#include "engine/commands/installed_copy.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/hosts/feature_model.h"
#include "engine/hosts/native_engine.h"
#include "engine/hosts/native_log_control.h"
#include "engine/interpreter/action_state_file.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/engine_cache.h"
#include "engine/support/installed_bundle.h"
#include "engine/support/instance_file.h"
#include "engine/support/redirect_file.h"
#include "engine/support/revision_folder.h"
#include "engine/support/revision_removal.h"
#include "engine/support/trace_log.h"
#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_store.h"
#include "utils/file_change_count.h"
#include "utils/file_writer.h"
#include "utils/locations.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace engine {
namespace {

constexpr int kWebBuild = 2;

bool CacheScopeAllUsers(const ScriptRun& run) { return UseAllUsersEngineCache(run.setupFilePath); }

std::string SetupNameOf(const ScriptRun& run) {
  return utils::NameWithoutExtension(utils::FileNameOf(run.setupFilePath));
}

// The running bundle's Contents/ folder: the one above the setup database's folder.
std::string RunningContents(const ScriptRun& run) {
  const std::string library = utils::FolderPartOf(run.setupFilePath);
  return utils::FolderPartOf(utils::ExcludeDelimiter(library));
}

InstalledBundleSources SourcesOf(const ScriptRun& run) {
  const auto& db = Globals().database;
  InstalledBundleSources from;
  from.runningExecutable = RunningExecutablePath(utils::StubParamStr(0));
  if (utils::SameText(ExpandCompilerVariables("#PELK_SIGNED#"), "TRUE"))
    from.executableCopy = Globals().supportFolder + "zeltstub";
  from.contents = RunningContents(run);
  from.archiver = utils::LibraryFolder() + "zelt.lib";
  if (db.buildMode == kWebBuild) from.webMarker = db.productCode;
  return from;
}

// Whether the path lies in the folder, links and "." or ".." resolved as far as they exist.
bool LiesIn(const std::string& path, const std::string& folder) {
  std::error_code error;
  const auto inner = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  const auto outer = std::filesystem::weakly_canonical(folder, error);
  if (error) return false;
  const auto [end, at] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  // A trailing "/" of the folder leaves an empty last element.
  return end == outer.end() || (std::next(end) == outer.end() && end->empty());
}

}  // namespace

std::string InstalledCacheRoot(const ScriptRun& run) {
  return GetEngineCacheFolder(CacheScopeAllUsers(run));
}

void WriteInstalledCopy(ScriptRun& run) {
  const auto& db = Globals().database;
  const bool allUsers = CacheScopeAllUsers(run);
  // Worked out first: a version the redirect cannot hold stops the copy before anything exists.
  const RedirectVersion version = RedirectVersionOf(db.setupVersion);
  const std::string root = GetEngineCacheFolder(allUsers);
  const std::string revisionFolder = RevisionFolderIn(root, db.revisionCode);
  const std::string name = SetupNameOf(run);
  // The files go to the disk together rather than one after the other: the copy with its state
  // file and ".par" at one point, reached before the install's records are kept for good.
  utils::SyncPoint copied;
  const std::string contents =
      WriteInstalledBundle(SourcesOf(run), root, db.revisionCode, name, copied);
  const std::string library = contents + "Library/";
  GetFeatureModel().SaveStateFile(library + name + ".dat", true, run.nativeBitness, !allUsers,
                                  &copied);
  SaveActionStateFile(library + name + ".par", run.actionStates, 0644, &copied);
  copied.Reach();
  NativeLogControl& logs = GetNativeLogControl();
  logs.FlushNativeLog(logs.GetNativeLogBase());
  // instance.dat and the redirect are synced together, but the redirect, which names the copy as
  // installed, is renamed into place last, once instance.dat is durable; a failure before leaves
  // neither.
  utils::SyncPoint installed;
  WriteInstanceFile(library, {db.productCode, db.revisionCode, GetVariable("TITLE")}, &installed);
  installed.Then();
  WriteRedirectFile(db.productCode, allUsers, revisionFolder, version, &installed);
  installed.Reach();
  // The install is complete once nothing is left to write: only now do its records stay for
  // good and what it kept aside for a rollback go. A failure above leaves the rollback possible.
  run.anApplyInstallWasCalled = true;
  run.installedCacheAllUsers = allUsers;
  run.stateSaveSuppressed = false;
  GetNativeEngine().ApplyInstallDone();
  // The next line's ENGINECACHE and UNINSTALLLINK follow the redirect at once.
  utils::NoteFileChange();
}

void RemoveInstalledCopy(ScriptRun& run) {
  if (utils::SameText(GetVariable("SAVEDATA"), "TRUE") ||
      !utils::SameText(GetVariable("REMOVE"), "TRUE"))
    return;
  const auto& db = Globals().database;
  const std::string root = InstalledCacheRoot(run);
  const std::string revisionFolder = RevisionFolderIn(root, db.revisionCode);
  // Read while the folder they name still exists (a privileged run checks that folder too).
  std::vector<std::string> redirects;
  for (const bool allUsers : {false, true})
    if ((!allUsers || AllUsersEngineScopeOpen()) &&
        ReadRedirectFolder(db.productCode, allUsers) == revisionFolder)
      redirects.push_back(RedirectFilePath(db.productCode, allUsers));
  NativeLogControl& logs = GetNativeLogControl();
  const bool keepLogs = !utils::SameText(GetVariable("NATIVE_ENGINE"), "TRUE") ||
                        !GetVariable("NATIVE_LOGGING").empty();
  // The remove undid the product's files: logs that lay inside the copy go with it, so that a
  // removed product leaves nothing in the engine cache.
  const std::string base = logs.GetNativeLogBase();
  const bool logsInCopy = LiesIn(base, revisionFolder);
  const bool held = keepLogs && !logsInCopy && logs.HoldOwnNativeLogs();
  // The web build's marker goes with the rest of the folder.
  const std::string movedTo = RemoveRevisionFolder(root, db.revisionCode);
  if (!movedTo.empty())
    WriteSetupLog("    Revision folder kept what it could not delete, moved aside: \"" + movedTo +
                  "\"");
  run.stateSaveSuppressed = true;
  if (held) logs.SaveHeldNativeLogs();
  if (keepLogs && logsInCopy)
    WriteSetupLog("    Undo logs removed with the revision folder: \"" + base + "\"");
  // A redirect that names the removed revision would lead the next run to nothing.
  for (const std::string& redirect : redirects) ::unlink(redirect.c_str());
  utils::NoteFileChange();
}

}  // namespace engine
