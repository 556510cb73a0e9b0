#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "ui/worker_run.h"
#include "utils/folder_walk.h"

// The file search behind "Find All Files", which runs in a worker thread of its own.
namespace engine {

// The search's progress pulse, 0 to 100, kept across the searches of a run.
extern std::atomic<int> FindAllFilesPulse;

// Lists the files in the folder part of pattern whose names match its name part (an empty name part
// matches every file), with recursive the same below every subfolder (a symbolic link to a
// folder only with followLinks), with folders the subfolders too. A subfolder's entries come
// before the subfolder itself, and the files of a folder after all of its subfolders. Reports
// each file as progress text. A stop request of `worker` (may be null), looked at between folders
// and files, ends the search with what it collected so far. The walk never enters a folder that
// is already on its path and raises utils::FolderWalkLimitError beyond folderLimit folders.
std::vector<std::string> FindAllFiles(const std::string& pattern, bool recursive, bool folders,
                                      bool followLinks, const ui::WorkerRun* worker = nullptr,
                                      std::size_t folderLimit = utils::kFolderWalkLimit);

// The paths joined by "|": a path holding a control character, a blank, a double quote or "|"
// is enclosed in double quotes, with each inner double quote doubled.
std::string JoinFoundPaths(const std::vector<std::string>& paths);

struct FindAllFilesRun : ui::WorkerRun {
  std::string FindAllFilesFolder;
  bool FindAllFilesRecursive = false;
  bool FindAllFilesFolders = false;
  bool FindAllFilesFollowLinks = false;
  std::vector<std::string> FindAllFilesResult;
  std::string FindAllFilesError;  // why the search failed; empty when it did not
};

// The search's worker: a search that fails ends with an empty result and the failure's text.
class TFindAllFilesThread {
 public:
  explicit TFindAllFilesThread(std::shared_ptr<FindAllFilesRun> run) : run_(std::move(run)) {}
  void Execute();
  void FindAllFilesDone();  // main thread: hands the list over

 private:
  std::shared_ptr<FindAllFilesRun> run_;
  std::vector<std::string> found_;
  std::string error_;
};

void StartFindAllFilesThread(std::shared_ptr<FindAllFilesRun> run);

}  // namespace engine
