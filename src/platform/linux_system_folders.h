#pragma once

#include "platform/system_folders.h"

namespace platform {

// The standard folders of a Linux desktop: the home folder ($HOME, else the password database),
// the XDG base folders ($XDG_DATA_HOME, $XDG_CACHE_HOME, used only when absolute) and the user
// folders of $XDG_CONFIG_HOME/user-dirs.dirs (else the XDG_*_DIR variables, else ~/Desktop and so
// on). The table lives in docs/linux-platform-mapping.md. Read afresh on every call.
class LinuxSystemFolders : public SystemFolders {
 public:
  std::vector<std::string> SearchPaths(int kind, unsigned domainMask) const override;
  std::string HomeFolder() const override;
};

}  // namespace platform
