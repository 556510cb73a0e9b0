#pragma once

#include <mutex>
#include <optional>

#include "platform/system_folders.h"

namespace platform {

// The standard folders of a Linux desktop: the home folder ($HOME, else the password database),
// the XDG base folders ($XDG_DATA_HOME, $XDG_CACHE_HOME, used only when absolute) and the user
// folders of $XDG_CONFIG_HOME/user-dirs.dirs (else the XDG_*_DIR variables, else ~/Desktop and so
// on). The table lives in docs/linux-platform-mapping.md. Read afresh on every call.
//
// Every machine-wide folder (the local and system domains, /home, /etc) lies below machineRoot,
// which is empty for the real machine: tests that run as root give a folder of their own, so
// that a run's all-users places (redirect files, the engine cache, root's own engine files)
// stay inside it.
class LinuxSystemFolders : public SystemFolders {
 public:
  explicit LinuxSystemFolders(std::string machineRoot = "");
  std::vector<std::string> SearchPaths(int kind, unsigned domainMask) const override;
  std::string HomeFolder() const override;
  std::string AllUsersConfigFolder() const override;
  // Root may write them; any other user where the nearest existing folder of both places lets
  // the effective user make entries (on a real machine only root may write /etc).
  AllUsersPlaces AllUsersPlacesOfThisRun() const override;
  // For root: the home folder of user id 0 in the user database (below the machine root).
  std::string OwnEngineFilesHome() const override;

 private:
  std::string machineRoot_;
  mutable std::mutex decided_;
  mutable std::optional<AllUsersPlaces> allUsersPlaces_;
};

}  // namespace platform
