#pragma once

#include "platform/system_folders.h"

namespace platform {

// The standard folders of a Linux desktop: the home folder ($HOME, else the password database),
// the XDG base folders ($XDG_DATA_HOME, $XDG_CACHE_HOME, used only when absolute) and the user
// folders of $XDG_CONFIG_HOME/user-dirs.dirs (else the XDG_*_DIR variables, else ~/Desktop and so
// on). The table lives in docs/linux-platform-mapping.md. Read afresh on every call.
//
// Every machine-wide folder (the local and system domains, /home, /etc) lies below machineRoot,
// which is empty for the real machine: tests that run as root give a folder of their own, so
// that a run's all-users places (redirect files, the engine cache) stay inside it.
class LinuxSystemFolders : public SystemFolders {
 public:
  explicit LinuxSystemFolders(std::string machineRoot = "");
  std::vector<std::string> SearchPaths(int kind, unsigned domainMask) const override;
  std::string HomeFolder() const override;
  std::string AllUsersConfigFolder() const override;

 private:
  std::string machineRoot_;
};

}  // namespace platform
