/*
 * Works out where the engine cache lies and whether the all-users copy serves a setup.
 * GetEngineCacheFolder walks a chain of sources: the override variable, then the redirect files,
 * then the scope's root, then a folder derived from the desktop folder. EngineCacheFolderCache
 * keeps its last answer together with every input it depended on, so that repeated callers avoid
 * the disk. The bundle and state-file finders scan folders on disk, and UseAllUsersEngineCache
 * combines them with the scope check.
 */
#include "engine/support/engine_cache.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/hosts/bootstrap.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "platform/system_folders.h"
#include "utils/file_change_count.h"
#include "utils/file_ops.h"
#include "utils/known_folders.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Names the revision sub-folder under the cache root that UseAllUsersEngineCache looks into.
std::string RevisionFolderName() {
  // A patch build has a second revision code that nothing sets; it stays empty.
  return Globals().database.buildMode == 3 ? std::string() : Globals().database.revisionCode;
}

}  // namespace

bool AllUsersEngineScopeOpen() {
  const platform::AllUsersPlaces places =
      platform::CurrentSystemFolders().AllUsersPlacesOfThisRun();
  if (!places.writable) {
    // The function-local once_flag traces the closed scope at most once per process, even from
    // several threads, while every call still answers the current writability.
    static std::once_flag traced;
    std::call_once(traced, [&] {
      WriteSetupLog(
          "    Engine files kept for this user: the all-users places may not be written (" +
          places.reason + ")");
    });
  }
  return places.writable;
}

std::string GetEngineCacheFolder(bool allUsers) {
  std::string overrideCache = GetVariable("OVERRIDECACHE");
  if (!overrideCache.empty()) return overrideCache;

  const bool open = AllUsersEngineScopeOpen();
  // The caller's wish for the all-users root holds only when the scope is open.
  allUsers = allUsers && open;
  const std::string& product = Globals().database.productCode;
  // The user's redirect comes first; the all-users one replaces it only when the scope is open and
  // the user's redirect names nothing or no existing folder.
  std::string named = ReadRedirectFolder(product, false);
  if (open && (named.empty() || !utils::IsFolder(named))) {
    std::string allUsersNamed = ReadRedirectFolder(product, true);
    if (!allUsersNamed.empty()) named = allUsersNamed;
  }
  if (!named.empty()) {
    fs::path folder(utils::ExcludeDelimiter(named));
    // Only a redirect whose last component equals the revision code is used, as its parent: e.g.
    // ".../Cache/R1" with code R1 gives ".../Cache/". Any other redirect falls through to the
    // scope's root. The comparison is case-sensitive.
    if (folder.filename().string() == Globals().database.revisionCode)
      return utils::IncludeDelimiterIfAny(folder.parent_path().string());
  }

  const std::string root = allUsers ? utils::SpecialFolderPath(35) : utils::UserEngineCacheRoot();
  if (!root.empty()) return root;
  // When no scope root is found, the fallback is "Application Data/" under the parent of the
  // desktop folder.
  std::string desktop = utils::SpecialFolderPath(0);
  return utils::IncludeDelimiterIfAny(fs::path(utils::ExcludeDelimiter(desktop)).parent_path()) +
         "Application Data/";
}

bool EngineCacheFolderCache::Refresh(bool allUsers, std::uint64_t overrideCacheVersion) {
  const auto& database = Globals().database;
  const std::uint64_t fileChanges = utils::FileChangeCount();
  const std::uint64_t bootstrapRuns = BootstrapRuns();
  // With the same scope, override version and file-change count, the folder is kept unless a
  // bootstrap ran since and left a different product or revision code; a bootstrap that changed
  // neither code is recorded, so that the codes are not compared again.
  if (SameInputs(allUsers, overrideCacheVersion, fileChanges)) {
    // Once the run has started, only the bootstrap changes the codes.
    if (bootstrapRuns == bootstrapRuns_) return false;
    bootstrapRuns_ = bootstrapRuns;
    if (database.productCode == productCode_ && database.revisionCode == revisionCode_)
      return false;
  }
  // Any other change reads the folder again and records every input it came from.
  folder_ = GetEngineCacheFolder(allUsers);
  valid_ = true;
  allUsers_ = allUsers;
  overrideCacheVersion_ = overrideCacheVersion;
  fileChanges_ = fileChanges;  // taken before the look-up: a change made meanwhile is seen next
  bootstrapRuns_ = bootstrapRuns;
  productCode_ = database.productCode;
  revisionCode_ = database.revisionCode;
  return true;
}

bool EngineCacheFolderCache::Current(bool allUsers, std::uint64_t overrideCacheVersion) const {
  // Unlike Refresh, this does not compare the codes: any bootstrap since the last Refresh makes it
  // answer false, even when the codes stayed the same.
  return SameInputs(allUsers, overrideCacheVersion, utils::FileChangeCount()) &&
         BootstrapRuns() == bootstrapRuns_;
}

std::string FindStubAppBundle(const std::string& folder, const std::string& defaultName) {
  std::error_code ec;
  // Errors go to ec: a missing or unreadable folder gives no entries, and the default name is
  // returned.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_directory(ec) || !utils::EndsWithIgnoreCase(name, ".app")) continue;
    std::string macos = entry.path().string() + "/Contents/MacOS/";
    // Bundles that hold either marker file in Contents/MacOS are skipped; the first other bundle
    // in iteration order wins, e.g. "Setup.app" gives "Setup".
    if (fs::exists(macos + "qonfstub", ec) || fs::exists(macos + "target.object", ec)) continue;
    return name.substr(0, name.size() - 4);
  }
  return defaultName;
}

std::string FindStubStateFile(const std::string& folder) {
  std::string base = utils::IncludeDelimiterIfAny(folder);
  std::error_code ec;
  // Without all three setup files, the folder is not taken as a setup folder and is not scanned.
  for (const char* needed : {"zelt.lib", "zeltstub", "zeltstub.res"})
    if (!fs::exists(base + needed, ec)) return {};
  // Sorted, so that the choice among several does not depend on the directory's order.
  std::vector<std::string> candidates;
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    std::string name = entry.path().filename().string();
    if (utils::EndsWithIgnoreCase(name, ".dat")) candidates.push_back(std::move(name));
  }
  std::sort(candidates.begin(), candidates.end());
  for (const auto& name : candidates)
    if (fs::exists(base + name.substr(0, name.size() - 4) + ".par", ec)) return base + name;
  return {};
}

bool UseAllUsersEngineCache(const std::string& setupPath) {
  // With the scope closed, the per-user cache is always used.
  if (!AllUsersEngineScopeOpen()) return false;
  std::string name = utils::NameWithoutExtension(utils::FileNameOf(setupPath));
  std::string revision = GetEngineCacheFolder(false) + RevisionFolderName() + "/";
  // The state file is named after the setup file without its extension, e.g. "Install.dat" for
  // "Install.x", and lies in the bundle's Contents/Library.
  std::string stateFile =
      revision + FindStubAppBundle(revision, name) + ".app/Contents/Library/" + name + ".dat";
  // When the user's cache already holds a state file, all-users serves only if the setup's own
  // folder holds a state file with its parameters; with no such file, all-users is used.
  if (utils::FileExistsEx(stateFile, false))
    return !FindStubStateFile(fs::path(setupPath).parent_path().string()).empty();
  return true;
}

}  // namespace engine
