/*
 * Maps the engine's folder requests onto the folders that platform::CurrentSystemFolders reports.
 * A shell folder number goes through QueryOfNumber to a folder kind and domain, then to either the
 * home folder or the first search path the system gives. The configuration root comes from root's
 * own files home, $XDG_CONFIG_HOME or the home folder, and each call also removes this program's
 * configuration folder there when it is empty.
 */
#include "utils/known_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/system_folders.h"
#include "utils/locations.h"
#include "utils/path_text.h"

namespace utils {
namespace {

// The name the configuration folder of this program carries: the executable's name.
std::string ProgramName() {
  const auto& args = ProcessArguments();
  // The name of the first process argument. With no arguments, or an empty name, the fixed
  // fallback below is used.
  std::string name = args.empty() ? std::string() : NameWithoutExtension(args[0]);
  return name.empty() ? "zeltstub" : name;
}

// Removes the folder only when it is a directory with no entries. Failures are ignored: neither
// rmdir's result nor the error code is read.
void RemoveIfEmptyFolder(const std::string& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec) && std::filesystem::is_empty(folder, ec)) {
    ::rmdir(folder.c_str());
  }
}

struct FolderQuery {
  int kind;
  unsigned domain;
};

// 0 in kind: the home folder; -1: no folder on this system.
FolderQuery QueryOfNumber(int number) {
  using namespace platform;
  switch (number) {
    case 0:
      return {kDesktopFolder, kUserDomain};
    case 5:
    case 46:
      return {kDocumentsFolder, kUserDomain};
    case 13:
      return {kMusicFolder, kUserDomain};
    case 14:
      return {kMoviesFolder, kUserDomain};
    case 26:
      return {kApplicationSupportFolder, kUserDomain};
    case 28:
      return {kLibraryFolder, kUserDomain};
    case 32:
      return {kCachesFolder, kUserDomain};
    case 35:
      return {kApplicationSupportFolder, kLocalDomain};
    case 38:
      return {kApplicationsFolder, kUserDomain};
    case 39:
      return {kPicturesFolder, kUserDomain};
    case 40:
      // Kind 0 is the marker that SpecialFolderPath turns into the home folder.
      return {0, 0};
    case 43:
      return {kApplicationsFolder, kLocalDomain};
    case 62:
      return {kUsersFolder, kLocalDomain};
    default:
      return {-1, 0};
  }
}

}  // namespace

std::string AppDataRootFolder(bool allUsers) {
  std::string root;
  if (allUsers) {
    const std::string config = platform::CurrentSystemFolders().AllUsersConfigFolder();
    if (config.empty()) return "";
    root = IncludeDelimiterIfAny(config);
  } else if (const std::string own = platform::CurrentSystemFolders().OwnEngineFilesHome();
             !own.empty()) {
    root = IncludeDelimiterIfAny(own) + ".config/";
  } else {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute value counts, so XDG_CONFIG_HOME=cfg falls through to the home folder's
    // .config/.
    if (config && config[0] == '/') {
      root = IncludeDelimiterIfAny(config);
    } else {
      const std::string home = platform::CurrentSystemFolders().HomeFolder();
      if (home.empty()) return "";
      root = IncludeDelimiterIfAny(home) + ".config/";
    }
  }
  RemoveIfEmptyFolder(root + ProgramName());
  return root;
}

std::string UserEngineCacheRoot() {
  const std::string own = platform::CurrentSystemFolders().OwnEngineFilesHome();
  if (!own.empty()) return IncludeDelimiterIfAny(own) + ".local/share/";
  const std::string library = SpecialFolderPath(28);
  // Falls back to Application Support only when Library gives an empty path.
  return library.empty() ? SpecialFolderPath(26) : library;
}

std::string SystemFolderPath(int kind, unsigned domainMask) {
  const auto paths = platform::CurrentSystemFolders().SearchPaths(kind, domainMask);
  return paths.empty() ? std::string() : ExcludeDelimiter(paths.front());
}

std::string SpecialFolderPath(int number) {
  const FolderQuery query = QueryOfNumber(number);
  // For example, 40 gives kind 0 and so the home folder, while 7 gives kind -1 and an empty result
  // without asking the system.
  if (query.kind < 0) return "";
  const std::string folder = query.kind == 0 ? platform::CurrentSystemFolders().HomeFolder()
                                             : SystemFolderPath(query.kind, query.domain);
  return IncludeDelimiterIfAny(folder);
}

std::string EmptyFolderPath() { return ""; }

}  // namespace utils
