#include "native/media/copy_media.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/hosts/progress_display.h"
#include "engine/support/progress_pacer.h"
#include "native/media/media_progress.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/folder_walk.h"
#include "utils/path_text.h"
#include "utils/runtime_messages.h"

namespace native {
namespace {

// The files below a folder, as paths relative to it, in walk order.
class FileList : public utils::FolderVisitor {
 public:
  explicit FileList(std::size_t rootLength) : rootLength_(rootLength) {}
  bool ShouldEnter(const utils::WalkedFolder&, const utils::FolderEntry&) override { return true; }
  bool Visit(const utils::WalkedFolder& folder, const utils::FolderEntry& entry,
             utils::SubFolderWalk) override {
    if (!entry.isFolder) files.push_back((folder.path + entry.name).substr(rootLength_));
    return true;
  }
  std::vector<std::string> files;

 private:
  std::size_t rootLength_;
};

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The folder that holds "OFFLINE" or "mergemod": the source itself, else its parent.
std::string MediaRoot(const std::string& source) {
  const std::string folder = utils::IncludeDelimiterIfAny(source);
  if (utils::IsFolder(folder + "OFFLINE") || utils::IsFolder(folder + "mergemod")) return folder;
  return utils::IncludeDelimiterIfAny(
      std::filesystem::path(folder).parent_path().parent_path().string());
}

// Copying small files is mostly the kernel's work on the copying processor, so a few threads
// copy a block in a fraction of the time; more mostly wait for the same disk.
constexpr unsigned kMostCopyThreads = 4;

// The files of a list that the target does not hold yet, copied on the calling thread and a few
// helpers. The files of one folder stay on one thread (threads creating files in the same folder
// queue on its lock), so the list is sorted by folder and each thread takes the next folder not
// taken yet. The first file that cannot be copied, or a stop request, ends every thread's work.
// The calling thread reports the progress at a bounded rate, also while it waits for the others.
class OfflineCopy {
 public:
  OfflineCopy(ui::WorkerRun& run, const std::string& from, const std::string& to,
              std::vector<std::string>& files, utils::SyncPoint& written)
      : run_(run), from_(from), to_(to), files_(files), written_(written) {
    std::stable_sort(files_.begin(), files_.end(), [](const std::string& a, const std::string& b) {
      return a.compare(0, a.rfind('/') + 1, b, 0, b.rfind('/') + 1) < 0;
    });
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (i == 0 || utils::FolderPartOf(files_[i]) != utils::FolderPartOf(files_[i - 1]))
        folderStarts_.push_back(i);
    folderStarts_.push_back(files_.size());
  }

  // Makes the target folders, then copies; answers whether every file is there.
  bool Run() {
    for (std::size_t f = 0; f + 1 < folderStarts_.size(); ++f)
      if (run_.StopRequested() ||
          !utils::ForceDirectories(to_ + utils::FolderPartOf(files_[folderStarts_[f]])))
        return false;
    const std::size_t folders = folderStarts_.size() - 1;
    const std::size_t threads = std::min<std::size_t>(
        {kMostCopyThreads, std::max(1u, std::thread::hardware_concurrency()), folders});
    std::vector<std::jthread> helpers;  // joined however this ends
    for (std::size_t i = 1; i < threads; ++i) {
      helpersRunning_.fetch_add(1);
      try {
        helpers.emplace_back([this] {
          CopyFolders(nullptr);
          const std::lock_guard<std::mutex> hold(mutex_);
          helpersRunning_.fetch_sub(1);
          helperEnded_.notify_one();
        });
      } catch (const std::system_error&) {
        helpersRunning_.fetch_sub(1);
        break;  // fewer threads copy all the same
      }
    }
    engine::ProgressPacer pacer(Total());
    CopyFolders(&pacer);
    WaitForHelpers(pacer);
    for (std::jthread& helper : helpers) helper.join();
    if (failed_.load() || run_.StopRequested()) return false;
    if (!files_.empty()) Report(files_.back(), ProgressPercent(Total() - 1, Total()));
    return true;
  }

 private:
  std::int64_t Total() const { return static_cast<std::int64_t>(files_.size()); }

  void CopyFolders(engine::ProgressPacer* pacer) {
    try {
      for (std::size_t folder = nextFolder_.fetch_add(1); folder + 1 < folderStarts_.size();
           folder = nextFolder_.fetch_add(1)) {
        for (std::size_t i = folderStarts_[folder]; i < folderStarts_[folder + 1]; ++i) {
          if (failed_.load() || run_.StopRequested()) return;
          if (!CopyOne(files_[i])) failed_.store(true);
          const auto done = static_cast<std::int64_t>(done_.fetch_add(1) + 1);
          if (pacer != nullptr && pacer->Due(done)) {
            Report(files_[i], ProgressPercent(done - 1, Total()));
            pacer->Reported(done);
          }
        }
      }
    } catch (const std::exception&) {
      failed_.store(true);
    }
  }

  bool CopyOne(const std::string& relative) {
    const std::string target = to_ + relative;
    if (Exists(target)) return true;
    if (!utils::CopyFileEx(from_ + relative, target, true, &written_)) return false;
    utils::CopyFileMode(target, from_ + relative);
    return true;
  }

  // Until the helpers have ended, the progress moves on with their copies.
  void WaitForHelpers(engine::ProgressPacer& pacer) {
    std::unique_lock<std::mutex> hold(mutex_);
    while (helpersRunning_.load() > 0) {
      helperEnded_.wait_for(hold, std::chrono::milliseconds(engine::ProgressPacer::kInterval));
      const auto done = static_cast<std::int64_t>(done_.load());
      if (helpersRunning_.load() > 0 && pacer.Due(done)) {
        engine::ReportThreadProgress("$IGNORE$", ProgressPercent(done - 1, Total()), 100, 0);
        pacer.Reported(done);
      }
    }
  }

  static void Report(const std::string& relative, std::int64_t percent) {
    engine::ReportThreadProgress(utils::FileNameOf(relative) + ", " + std::to_string(percent) +
                                     utils::RuntimeMessage(utils::msgPercentComplete),
                                 percent, 100, 0);
  }

  ui::WorkerRun& run_;
  const std::string& from_;
  const std::string& to_;
  std::vector<std::string>& files_;
  utils::SyncPoint& written_;
  std::vector<std::size_t> folderStarts_;  // where each folder's files begin, and the end
  std::atomic<std::size_t> nextFolder_{0};
  std::atomic<std::size_t> done_{0};
  std::atomic<bool> failed_{false};
  std::atomic<int> helpersRunning_{0};
  std::mutex mutex_;
  std::condition_variable helperEnded_;
};

}  // namespace

void TCopyMedia::Execute() {
  result_ = false;
  try {
    engine::ReportThreadProgress("$IGNORE$", 0, 100, 0);
    const std::string from = MediaRoot(run_->CopyMediaSource) + "OFFLINE/";
    const std::string to = utils::IncludeDelimiterIfAny(run_->CopyMediaDestination) + "OFFLINE/";
    // No medium to copy from is a failed block, never an empty one marked as placed.
    if (!utils::IsFolder(from)) return;
    FileList list(from.size());
    utils::WalkFolderTree(from, list);
    // The copies are synced together once all are written (each file's writes are started as
    // it is closed): the block's marker, written after this run succeeds, never names files
    // that a crash could still take back.
    utils::SyncPoint written;
    if (!OfflineCopy(*run_, from, to, list.files, written).Run()) return;
    if (!run_->CopyMediaCopyWebLock.empty() &&
        !utils::CopyFileEx(run_->CopyMediaSetupArchive,
                           utils::IncludeDelimiterIfAny(run_->CopyMediaCopyWebLock) +
                               utils::FileNameOf(run_->CopyMediaSetupArchive),
                           false, &written))
      return;
    written.Reach();
    result_ = true;
  } catch (const std::exception&) {
    result_ = false;
  }
}

void TCopyMedia::CopyMediaDone() { run_->CopyMediaResult = result_; }

void StartCopyMedia(std::shared_ptr<CopyMediaRun> run) {
  auto worker = std::make_shared<TCopyMedia>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->CopyMediaDone(); });
}

}  // namespace native
