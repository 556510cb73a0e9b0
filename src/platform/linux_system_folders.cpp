/*
 * Maps folder kinds and domains onto XDG and Linux paths. SearchPaths gathers a kind's user, local
 * and system folders, placing local and system ones under the machine root. User folders come from
 * user-dirs.dirs, then the XDG_*_DIR variable, then a name below home; base folders from their XDG
 * variable or a fallback below home. AllUsersPlacesOfThisRun decides once per object, under a
 * mutex, whether a non-root run may write the all-users places, and keeps that answer.
 */
#include "platform/linux_system_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

namespace platform {
namespace {

// A lone "/" stays; "/home/u//" becomes "/home/u".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// When sysconf gives no size (-1), 16384 bytes are used; a failed lookup, no entry or no home
// directory gives empty.
std::string PasswordHome(uid_t user) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return "";
  }
  return found->pw_dir;
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid
// and ignored), else the fallback below the home folder.
std::string BaseFolder(const char* variable, const std::string& home, const char* fallback) {
  std::string value = EnvText(variable);
  // A relative value is ignored: XDG_CACHE_HOME="cache" gives home + "/.cache".
  if (!value.empty() && value.front() == '/') return WithoutTrailingSlash(value);
  return home + fallback;
}

// The value of one XDG_<NAME>_DIR line of user-dirs.dirs, "$HOME" expanded; only "$HOME/..."
// and absolute paths are valid there.
std::optional<std::string> UserDirsValue(const std::string& variable, const std::string& home) {
  // A missing file yields no lines and so no value.
  std::ifstream in(BaseFolder("XDG_CONFIG_HOME", home, "/.config") + "/user-dirs.dirs");
  std::string line;
  std::optional<std::string> result;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // The name must be followed straight by "=", so a longer variable sharing the prefix does not
    // match.
    if (line.compare(start, variable.size() + 1, variable + "=") != 0) continue;
    std::string value = line.substr(start + variable.size() + 1);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    // Quotes are removed only when both ends carry one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
      // With home "/home/u", "$HOME/Downloads" gives "/home/u/Downloads" (substr(5) is
      // "/Downloads"); relative or other values leave the earlier result.
      result = WithoutTrailingSlash(home + value.substr(5));
    } else if (!value.empty() && value.front() == '/') {
      result = WithoutTrailingSlash(value);
    }
  }
  return result;  // the last valid line wins, as when the file is sourced by a shell
}

// Order: user-dirs.dirs, then the environment variable of the same name, then home + "/" +
// fallbackName.
std::string UserFolder(const char* xdgName, const char* fallbackName, const std::string& home) {
  const std::string variable = std::string("XDG_") + xdgName + "_DIR";
  if (auto fromFile = UserDirsValue(variable, home)) return *fromFile;
  std::string value = EnvText(variable.c_str());
  if (!value.empty() && value.front() == '/') return WithoutTrailingSlash(value);
  return home + "/" + fallbackName;
}

struct DomainFolders {
  std::string user, local, system;
};

// An empty member means the domain has no folder of that kind; an unknown kind gives all empty, so
// SearchPaths answers nothing.
DomainFolders FoldersOfKind(int kind, const std::string& home) {
  switch (kind) {
    case kApplicationsFolder:
      return {home + "/Applications", "/opt", ""};
    case kLibraryFolder:
    case kApplicationSupportFolder:
      return {BaseFolder("XDG_DATA_HOME", home, "/.local/share"), "/usr/local/share", "/usr/share"};
    case kUsersFolder:
      return {"", "/home", ""};
    case kDocumentsFolder:
      return {UserFolder("DOCUMENTS", "Documents", home), "", ""};
    case kDesktopFolder:
      return {UserFolder("DESKTOP", "Desktop", home), "", ""};
    case kCachesFolder:
      return {BaseFolder("XDG_CACHE_HOME", home, "/.cache"), "/var/cache", ""};
    case kDownloadsFolder:
      return {UserFolder("DOWNLOAD", "Downloads", home), "", ""};
    case kMoviesFolder:
      return {UserFolder("VIDEOS", "Videos", home), "", ""};
    case kMusicFolder:
      return {UserFolder("MUSIC", "Music", home), "", ""};
    case kPicturesFolder:
      return {UserFolder("PICTURES", "Pictures", home), "", ""};
    default:
      return {};
  }
}

// Empty when the effective user may make entries in the folder, or in the nearest folder above
// it that exists (the run makes the missing ones); else the place and the reason.
std::string WhyNotWritable(const std::string& folder) {
  // Walks up to the nearest existing folder: for /opt/a/b with only /opt present it tries
  // /opt/a/b, /opt/a, then /opt; a relative path without a slash ends empty. Any error but ENOENT
  // stops the walk, and the check below reports it.
  std::string existing = folder;
  while (!existing.empty() && ::access(existing.c_str(), F_OK) != 0 && errno == ENOENT) {
    const size_t slash = existing.find_last_of('/');
    existing = slash == 0 ? "/" : existing.substr(0, slash == std::string::npos ? 0 : slash);
  }
  if (existing.empty()) return folder + ": no such folder";
  // AT_EACCESS checks as the effective user; making entries needs both write and search
  // permission.
  if (::faccessat(AT_FDCWD, existing.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return "";
  return existing + ": " + std::strerror(errno);
}

}  // namespace

LinuxSystemFolders::LinuxSystemFolders(std::string machineRoot)
    : machineRoot_(WithoutTrailingSlash(std::move(machineRoot))) {
  // A root of "/" becomes empty so prefixes give "/etc" rather than "//etc".
  if (machineRoot_ == "/") machineRoot_.clear();
}

std::string LinuxSystemFolders::AllUsersConfigFolder() const { return machineRoot_ + "/etc"; }

// The answer is made once per object and reused even if permissions change; for root the default
// places are kept unchecked.
AllUsersPlaces LinuxSystemFolders::AllUsersPlacesOfThisRun() const {
  std::lock_guard<std::mutex> hold(decided_);
  if (allUsersPlaces_) return *allUsersPlaces_;
  AllUsersPlaces places;
  if (::geteuid() != 0) {
    // Checks the first local application-support folder, then the all-users config folder; the
    // first failure sets writable false with its reason, and no local folder counts as a failure.
    const auto cacheRoots = SearchPaths(kApplicationSupportFolder, kLocalDomain);
    for (const std::string& place :
         {cacheRoots.empty() ? std::string() : cacheRoots.front(), AllUsersConfigFolder()}) {
      places.reason = place.empty() ? "no all-users folder" : WhyNotWritable(place);
      if (!places.reason.empty()) {
        places.writable = false;
        break;
      }
    }
  }
  allUsersPlaces_ = places;
  return places;
}

// Empty for anyone but root; for root, its password home under the machine root, "/root" when
// there is no entry.
std::string LinuxSystemFolders::OwnEngineFilesHome() const {
  if (::geteuid() != 0) return "";
  const std::string home = PasswordHome(0);
  // Without an entry for root its files stay with the machine's, never below HOME.
  return machineRoot_ + WithoutTrailingSlash(home.empty() ? "/root" : home);
}

// HOME wins over the password entry; the password home of the real user is used only when HOME is
// unset or empty.
std::string LinuxSystemFolders::HomeFolder() const {
  std::string home = EnvText("HOME");
  if (home.empty()) home = PasswordHome(getuid());
  return WithoutTrailingSlash(home);
}

// Paths come in the order user, local, system, each only when its bit is set in domainMask and the
// folder is known.
std::vector<std::string> LinuxSystemFolders::SearchPaths(int kind, unsigned domainMask) const {
  const std::string home = HomeFolder();
  DomainFolders folders = FoldersOfKind(kind, home);
  // Without a home folder the user domain has no answer rather than one below "/".
  if (home.empty()) folders.user.clear();
  // With machine root "/mnt/img", "/usr/share" becomes "/mnt/img/usr/share"; user folders are
  // never prefixed.
  if (!folders.local.empty()) folders.local.insert(0, machineRoot_);
  if (!folders.system.empty()) folders.system.insert(0, machineRoot_);
  std::vector<std::string> paths;
  if ((domainMask & kUserDomain) && !folders.user.empty()) paths.push_back(folders.user);
  if ((domainMask & kLocalDomain) && !folders.local.empty()) paths.push_back(folders.local);
  if ((domainMask & kSystemDomain) && !folders.system.empty()) paths.push_back(folders.system);
  return paths;
}

}  // namespace platform
