#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/service_slot.h"

// The system's standard folders (applications, library, documents, caches, ...), asked for by
// folder kind and domain. Kinds and domains carry the numbers that setup scripts and the engine
// use, so a script written for the other platform keeps its meaning here.
namespace platform {

// Folder kinds.
enum FolderKind : int {
  kApplicationsFolder = 1,
  kLibraryFolder = 5,
  kUsersFolder = 7,
  kDocumentsFolder = 9,
  kDesktopFolder = 12,
  kCachesFolder = 13,
  kApplicationSupportFolder = 14,
  kDownloadsFolder = 15,
  kMoviesFolder = 17,
  kMusicFolder = 18,
  kPicturesFolder = 19,
};

// Domain bits; a mask may combine several.
enum FolderDomain : unsigned {
  kUserDomain = 1,     // the user's own folders below the home folder
  kLocalDomain = 2,    // machine-wide folders that the administrator manages
  kNetworkDomain = 4,  // never answered on this system
  kSystemDomain = 8,   // folders of the operating system itself
};

// See SystemFolders::AllUsersPlacesOfThisRun.
struct AllUsersPlaces {
  bool writable = true;
  std::string reason;  // when not writable: the place and why, for the trace
};

class SystemFolders {
 public:
  virtual ~SystemFolders() = default;

  // Every folder of that kind in the domains of the mask, user domain first, without a trailing
  // "/". Folders are answered whether or not they exist yet; empty for an unknown kind.
  virtual std::vector<std::string> SearchPaths(int kind, unsigned domainMask) const = 0;

  // The user's home folder without a trailing "/".
  virtual std::string HomeFolder() const = 0;

  // The folder that holds the machine-wide configuration folders of programs (the all-users
  // counterpart of $XDG_CONFIG_HOME), without a trailing "/"; empty when there is none.
  virtual std::string AllUsersConfigFolder() const = 0;

  // Whether this run may write the all-users places of the files the engine keeps: the
  // all-users engine cache root (Application Support of the local domain) and the all-users
  // application-data root (AllUsersConfigFolder). Only then is the all-users scope open to the
  // run; otherwise the reason names the place. Decided once per object, so once per run.
  virtual AllUsersPlaces AllUsersPlacesOfThisRun() const = 0;

  // The home folder whose ".local/share" and ".config" hold this run's own per-user engine
  // files (engine cache, redirect files), without a trailing "/"; empty when they are the user's
  // folders (HomeFolder and the XDG base folders). A root run answers root's own home from the
  // user database: a relaunch with administrator rights keeps the user's HOME and XDG folders,
  // and root's files never go below a folder another user owns.
  virtual std::string OwnEngineFilesHome() const = 0;
};

// The service in use: the real one unless a test installed another.
const SystemFolders& CurrentSystemFolders();

// Puts folders in place of the service in use for the lifetime of the object (tests).
class ScopedSystemFolders {
 public:
  explicit ScopedSystemFolders(std::unique_ptr<SystemFolders> folders);

 private:
  std::unique_ptr<SystemFolders> folders_;
  ServiceSlot<const SystemFolders>::Scoped installed_;  // after folders_: restores before freeing
};

}  // namespace platform
