#include "native/media/media_placement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "native/media/media_block_names.h"
#include "native/media/media_folder_trees.h"
#include "utils/file_move.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace native {
namespace {

namespace fs = std::filesystem;

// Renames: one more after the first failure; copies: three more.
constexpr int kMoveRetries = 1;
constexpr int kCopyRetries = 3;

// Every step from below the root to the file is a real folder, the last one a regular file.
bool IsPlainFileBelow(const std::string& root, const std::string& relative) {
  std::string path = root;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (end > start) {
      path += "/" + relative.substr(start, end - start);
      struct stat info {};
      if (::lstat(path.c_str(), &info) != 0) return false;
      const bool last = end == relative.size();
      if (last ? !S_ISREG(info.st_mode) : !S_ISDIR(info.st_mode)) return false;
    }
    start = end + 1;
  }
  return true;
}

class Placement {
 public:
  explicit Placement(const PlacementJob& job) : job_(job) {
    prefix_ = utils::SameTextAsciiLetters(job.archiveName, "data") ? "data/" : "";
  }

  PlacementOutcome Run() {
    const std::vector<std::string>& moves = *job_.moves;
    for (std::size_t i = 0; i + 2 < moves.size(); i += 3) {
      if (!utils::SameTextAsciiLetters(moves[i], job_.archiveName)) continue;
      const int retries = job_.copyFiles ? kCopyRetries : kMoveRetries;
      bool placed = false;
      for (int attempt = failedBefore_ ? 1 : 0; attempt <= retries && !placed; ++attempt) {
        placed = PlaceOnce(moves[i + 1], moves[i + 2]);
        failedBefore_ = failedBefore_ || !placed;
      }
      if (placed) continue;
      return job_.copyFiles ? PlacementOutcome::kFailed : PlacementOutcome::kRestartInCopyMode;
    }
    return PlacementOutcome::kPlaced;
  }

 private:
  bool PlaceOnce(const std::string& file, const std::string& subFolder) {
    if (!IsContainedRelativePath(file) ||
        !(subFolder.empty() || IsContainedRelativePath(subFolder)))
      return false;
    const std::string folder = job_.destination + subFolder;
    if (!utils::ForceDirectories(folder)) return false;
    const std::string target = utils::IncludeDelimiterIfAny(folder) + utils::FileNameOf(file);
    const std::string relative = job_.archiveName + "/" + prefix_ + file;
    const std::string source = job_.extracted + "/" + relative;
    ::unlink(target.c_str());
    try {
      if (job_.copyFiles) {
        if (!IsPlainFileBelow(job_.extracted, relative) ||
            !utils::CopyFileEx(source, target, false))
          return false;
        utils::CopyFileMode(target, source);
        return true;
      }
      CopyBackWhenMovedBefore(source);
      if (!IsPlainFileBelow(job_.extracted, relative)) return false;
      utils::MoveFileAcrossVolumes(source, target);
      moved_.emplace_back(source, target);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  // A file that an earlier entry moved away comes back from that entry's target.
  void CopyBackWhenMovedBefore(const std::string& source) {
    struct stat info {};
    if (::lstat(source.c_str(), &info) == 0) return;
    for (const auto& [earlierSource, earlierTarget] : moved_) {
      if (!utils::SameTextAsciiLetters(earlierSource, source)) continue;
      if (utils::CopyFileEx(earlierTarget, source, false))
        utils::CopyFileMode(source, earlierTarget);
      return;
    }
  }

  const PlacementJob& job_;
  std::string prefix_;
  bool failedBefore_ = false;
  std::vector<std::pair<std::string, std::string>> moved_;
};

}  // namespace

PlacementOutcome PlaceMediaFiles(const PlacementJob& job) { return Placement(job).Run(); }

bool MoveFolderBags(const PlacementJob& job) {
  const std::string top = job.extracted + "/" + job.archiveName;
  std::error_code error;
  for (fs::directory_iterator it(top, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename();
    std::error_code kind;
    if (name.rfind("FileBag", 0) != 0 || it->is_symlink(kind) || !it->is_directory(kind)) continue;
    if (!CopyOrMoveFolderTree(it->path(), job.destination + job.archiveName + "/" + name, true))
      return false;
  }
  return !error || error == std::errc::no_such_file_or_directory;
}

}  // namespace native
