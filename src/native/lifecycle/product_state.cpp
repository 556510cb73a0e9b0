/*
 * Tells whether a product is installed by looking for its undo logs in the engine cache, found
 * through the redirect files. ResolveIdentCacheLogBase finds the log base for any product code,
 * and ForeignNativeLogsExist and QueryNativeProductState build on it. OwnNativeLogsInstalled
 * checks the running product's own logs and its redirect folder against its revision code. The
 * Query functions map each answer to kProductInstalled or kProductAbsent.
 */
#include "native/lifecycle/product_state.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/support/engine_cache.h"
#include "engine/support/redirect_file.h"
#include "native/install/undo_log.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"

namespace native {
namespace fs = std::filesystem;
namespace {

// The folder the product's redirect file names: the user's when it names an existing folder,
// else the all-users one when there is one.
std::string RedirectedFolder(const std::string& productCode) {
  // The second argument chooses the all-users redirect file; the user's file is read first.
  std::string folder = engine::ReadRedirectFolder(productCode, false);
  if (folder.empty() || !utils::IsFolder(folder)) {
    std::string allUsers = engine::ReadRedirectFolder(productCode, true);
    // An empty all-users answer keeps the user's value, even one that names no folder; the
    // sub-folder scan then finds nothing.
    if (!allUsers.empty()) folder = allUsers;
  }
  return folder;
}

std::vector<std::string> SubFolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads make a missing or unreadable folder give an empty list instead of
  // throwing.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
    names.push_back(entry.path().filename().string());
  }
  // Sorting makes the first matching sub-folder the same on every run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string ResolveIdentCacheLogBase(const std::string& productCode) {
  // A code that is no plain path component is never joined into a path.
  if (!utils::IsPlainPathComponent(productCode)) return "";
  const std::string folder = RedirectedFolder(productCode);
  if (folder.empty()) return "";
  const std::string root = utils::IncludeDelimiterIfAny(folder);
  for (const std::string& name : SubFolders(root)) {
    const std::string library = root + name + "/Contents/Library/";
    // For root "/c/" and sub-folder "A.app", this gives "/c/A.app/Contents/Library/" followed by
    // the product code.
    if (utils::FileExistsEx(library + "zelt.lib", false)) return library + productCode;
  }
  return "";
}

bool ForeignNativeLogsExist(const std::string& productCode) {
  const std::string base = ResolveIdentCacheLogBase(productCode);
  return !base.empty() && NativeLogFilesExist(base, false);
}

int QueryNativeProductState(const std::string& productCode) {
  return ForeignNativeLogsExist(productCode) ? kProductInstalled : kProductAbsent;
}

// Any exception while checking counts as not installed.
bool OwnNativeLogsInstalled(const std::string& setupFilePath) {
  try {
    if (!NativeLogFilesExist(GetNativeLogBase(setupFilePath), false)) return false;
    const auto& db = engine::Globals().database;
    const bool allUsers = engine::UseAllUsersEngineCache(setupFilePath);
    std::string folder = engine::ReadRedirectFolder(db.productCode, allUsers);
    const std::string root = utils::IncludeDelimiterIfAny(folder);
    const std::string name = utils::NameWithoutExtension(utils::FileNameOf(setupFilePath));
    const std::string library =
        root + engine::FindStubAppBundle(root, name) + ".app/Contents/Library/";
    const bool accepted = !folder.empty() && utils::IsFolder(folder) &&
                          NativeLogFilesExist(library + db.productCode, false) &&
                          utils::FileExistsEx(library + "zelt.lib", false);
    // The other scope only where it is open to the run: an installation for all users that it
    // may not change is not its own.
    if (!accepted)
      folder = allUsers || engine::AllUsersEngineScopeOpen()
                   ? engine::ReadRedirectFolder(db.productCode, !allUsers)
                   : std::string();
    // The last folder name must equal the revision code; for example, "/c/R1/" passes only when
    // revisionCode is "R1".
    return !folder.empty() && utils::FileNameOf(utils::ExcludeDelimiter(folder)) == db.revisionCode;
  } catch (const std::exception&) {
    return false;
  }
}

int QueryOwnNativeProductState(const std::string& setupFilePath) {
  return OwnNativeLogsInstalled(setupFilePath) ? kProductInstalled : kProductAbsent;
}

}  // namespace native
