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
