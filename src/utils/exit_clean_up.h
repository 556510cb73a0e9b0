#pragma once

#include <string>

// Folders that must not outlive a run ended by a signal: what a worker is building right now
// and what no later run may mistake for finished work (an extraction folder, the media folder
// of a block being extracted). The run's end on a signal removes them after its children ended.
namespace utils {

// Registers the folder for as long as the object lives.
class ScopedExitCleanUpFolder {
 public:
  explicit ScopedExitCleanUpFolder(std::string folder);
  ~ScopedExitCleanUpFolder();
  ScopedExitCleanUpFolder(const ScopedExitCleanUpFolder&) = delete;
  ScopedExitCleanUpFolder& operator=(const ScopedExitCleanUpFolder&) = delete;

 private:
  std::string folder_;
};

// Deletes every folder registered now with everything in it, the newest first (an extraction
// folder before the media folder it fills). Safe from any thread; registrations made or ended
// meanwhile wait until it returns.
void RemoveExitCleanUpFolders();

}  // namespace utils
