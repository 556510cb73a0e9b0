#pragma once

#include <map>
#include <utility>

#include "platform/system_folders.h"

namespace platform {

// Answers only what a test told it. Install it with ScopedSystemFolders.
class FakeSystemFolders : public SystemFolders {
 public:
  void SetHomeFolder(std::string home) { home_ = std::move(home); }
  void SetAllUsersConfigFolder(std::string folder) { allUsersConfig_ = std::move(folder); }
  // By default the all-users places are writable and the user's folders hold the engine files.
  void SetAllUsersPlaces(AllUsersPlaces places) { allUsersPlaces_ = std::move(places); }
  void SetOwnEngineFilesHome(std::string home) { ownEngineHome_ = std::move(home); }
  // The folder of kind in exactly one domain bit.
  void SetFolder(int kind, unsigned domain, std::string path);

  std::vector<std::string> SearchPaths(int kind, unsigned domainMask) const override;
  std::string HomeFolder() const override { return home_; }
  std::string AllUsersConfigFolder() const override { return allUsersConfig_; }
  AllUsersPlaces AllUsersPlacesOfThisRun() const override { return allUsersPlaces_; }
  std::string OwnEngineFilesHome() const override { return ownEngineHome_; }

 private:
  std::string home_;
  std::string allUsersConfig_;
  AllUsersPlaces allUsersPlaces_;
  std::string ownEngineHome_;
  std::map<std::pair<int, unsigned>, std::string> folders_;
};

}  // namespace platform
