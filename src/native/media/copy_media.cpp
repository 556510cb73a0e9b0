#include "native/media/copy_media.h"

#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/hosts/progress_display.h"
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
    const auto count = static_cast<std::int64_t>(list.files.size());
    // The copies are synced together once all are written: the block's marker, written after
    // this run succeeds, never names files that a crash could still take back.
    utils::SyncPoint written;
    std::string madeFolder;
    for (std::int64_t i = 0; i < count; ++i) {
      const std::int64_t percent = ProgressPercent(i, count);
      engine::ReportThreadProgress("$IGNORE$", percent, 100, 0);
      if (run_->StopRequested()) return;
      const std::string& relative = list.files[static_cast<std::size_t>(i)];
      const std::string folder = to + relative.substr(0, relative.rfind('/') + 1);
      if (folder != madeFolder && !utils::ForceDirectories(folder)) return;
      madeFolder = folder;
      engine::ReportThreadProgress(utils::FileNameOf(relative) + ", " + std::to_string(percent) +
                                       utils::RuntimeMessage(utils::msgPercentComplete),
                                   percent, 100, 0);
      const std::string target = to + relative;
      if (Exists(target)) continue;
      if (!utils::CopyFileEx(from + relative, target, true, &written)) return;
      utils::CopyFileMode(target, from + relative);
    }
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
