#pragma once

#include <string>

#include "utils/exit_clean_up.h"

// Where a media block is extracted before its files are placed.
namespace native {

// A new private folder (mode 0700, fresh name) beside the data folder, so on its file system
// and never in the home folder; removed with everything in it when the object goes, whatever
// way the extraction ends, and by the end of a run on a signal. The data folder is created first
// when missing. Raises
// utils::IoError when either cannot be created.
class ExtractionFolder {
 public:
  explicit ExtractionFolder(const std::string& dataFolder);
  ~ExtractionFolder();
  ExtractionFolder(const ExtractionFolder&) = delete;
  ExtractionFolder& operator=(const ExtractionFolder&) = delete;

  // Without a trailing "/".
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  utils::ScopedExitCleanUpFolder cleanUp_;
};

// Removes every link below the folder that leads out of it (or nowhere), so that nothing taken
// from there later can reach outside; links inside the tree stay. Links are not entered.
void RemoveLinksLeavingFolder(const std::string& folder);

}  // namespace native
