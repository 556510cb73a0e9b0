/*
 * Implements the Find All Files search. FindAllFiles splits the pattern into a folder and a name
 * mask, advances a shared progress pulse, and hands a Search visitor to utils::WalkFolderTree,
 * which calls ShouldEnter, Visit and Left as it walks. The visitor collects matching file paths,
 * and folder paths when asked, into the caller's vector, and checks the worker's stop request
 * along the way. JoinFoundPaths turns the list into one quoted text separated by "|".
 * TFindAllFilesThread runs the search on a worker thread, using the settings in a shared
 * FindAllFilesRun, and moves the result and error back into that run.
 */
#include "engine/commands/find_all_files.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/hosts/progress_display.h"
#include "utils/file_mask.h"
#include "utils/folder_walk.h"

namespace engine {

// Shared by all searches, so each search continues the pulse from where the previous one left it.
std::atomic<int> FindAllFilesPulse{0};

namespace {

// A null worker never stops the search.
bool Stopped(const ui::WorkerRun* worker) { return worker != nullptr && worker->StopRequested(); }

// Per folder: the walks of its sub-folders, each sub-folder after its own walk, then its files.
class Search : public utils::FolderVisitor {
 public:
  Search(std::string mask, bool recursive, bool folders, bool followLinks,
         const ui::WorkerRun* worker, std::vector<std::string>& found)
      : mask_(std::move(mask)),
        recursive_(recursive),
        folders_(folders),
        followLinks_(followLinks),
        worker_(worker),
        found_(found) {}

  bool ShouldEnter(const utils::WalkedFolder&, const utils::FolderEntry& entry) override {
    // Without recursive no subfolder is entered. A symbolic link to a folder is entered only with
    // followLinks.
    return recursive_ && (!entry.isLink || followLinks_);
  }
  bool Visit(const utils::WalkedFolder& folder, const utils::FolderEntry& entry,
             utils::SubFolderWalk walk) override {
    if (!entry.isFolder) return true;
    // The stop request is checked only after a subfolder has been walked. Returning false ends the
    // walk before that folder is recorded.
    if (walk == utils::SubFolderWalk::kWalked && Stopped(worker_)) return false;
    if (folders_) found_.push_back(folder.path + entry.name);
    return true;
  }
  bool Left(const utils::WalkedFolder& folder) override {
    for (const utils::FolderEntry& entry : folder.entries) {
      // Files are taken when their folder is left, after all of its subfolders. An empty mask
      // matches every file, and folders are skipped here because Visit has already recorded them.
      if (entry.isFolder || (!mask_.empty() && !utils::MatchesMask(entry.name, mask_))) continue;
      std::string path = folder.path + entry.name;
      ReportThreadProgress(path, -1, 0, 0);
      found_.push_back(std::move(path));
      if (Stopped(worker_)) return false;
    }
    return true;
  }

 private:
  std::string mask_;
  bool recursive_, folders_, followLinks_;
  const ui::WorkerRun* worker_;
  // Refers to the caller's vector, which must outlive the Search.
  std::vector<std::string>& found_;
};

bool NeedsQuotes(const std::string& path) {
  for (unsigned char c : path)
    if (c <= ' ' || c == 0x7f || c == '"' || c == '|') return true;
  return path.empty();
}

}  // namespace

std::vector<std::string> FindAllFiles(const std::string& pattern, bool recursive, bool folders,
                                      bool followLinks, const ui::WorkerRun* worker,
                                      std::size_t folderLimit) {
  int pulse = FindAllFilesPulse.load();
  // compare_exchange_weak fails spuriously, or when another thread has moved the pulse. On
  // failure, pulse is reloaded, so the loop ends after this search's own step from pulse to
  // (pulse+1)%101, for example from 100 to 0.
  while (!FindAllFilesPulse.compare_exchange_weak(pulse, (pulse + 1) % 101)) {
  }
  ReportThreadProgress("$IGNORE$", (pulse + 1) % 101, 100, 0);
  const size_t slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::vector<std::string> found;
  Search search(mask, recursive, folders, followLinks, worker, found);
  utils::FolderWalkOptions options;
  options.folderLimit = folderLimit;
  // The walk checks the stop request too, in addition to the visitor's own checks.
  options.stopRequested = [worker] { return Stopped(worker); };
  utils::WalkFolderTree(folder, search, options);
  return found;
}

std::string JoinFoundPaths(const std::vector<std::string>& paths) {
  std::string text;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) text += '|';
    const std::string& p = paths[i];
    if (!NeedsQuotes(p)) {
      text += p;
      continue;
    }
    text += '"';
    for (char c : p) {
      // Each inner quote is doubled, so a"b becomes "a""b".
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

void TFindAllFilesThread::Execute() {
  try {
    // The run itself serves as the WorkerRun whose stop request the search checks.
    found_ = FindAllFiles(run_->FindAllFilesFolder, run_->FindAllFilesRecursive,
                          run_->FindAllFilesFolders, run_->FindAllFilesFollowLinks, run_.get());
  } catch (const std::exception& e) {
    // Partial results are dropped, so the list is empty whenever an error text is set.
    found_.clear();
    error_ = e.what();
  }
}

void TFindAllFilesThread::FindAllFilesDone() {
  // The run takes the list and the error by move.
  run_->FindAllFilesResult = std::move(found_);
  run_->FindAllFilesError = std::move(error_);
}

void StartFindAllFilesThread(std::shared_ptr<FindAllFilesRun> run) {
  auto worker = std::make_shared<TFindAllFilesThread>(run);
  // Both callbacks hold a shared pointer to the worker, so the worker lives as long as either
  // callback does.
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->FindAllFilesDone(); });
}

}  // namespace engine
