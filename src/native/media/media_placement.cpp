#include "native/media/media_placement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <unordered_set>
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

// Whether every step from below the root to a file is a real folder and the last one a regular
// file. The folders found real are remembered: the extraction folder is private and the archiver
// has ended, so only the placement itself changes the tree, and it moves files only. A block of
// many files in few folders then costs one look-up per file.
class PlainFileCheck {
 public:
  explicit PlainFileCheck(std::string root) : root_(std::move(root)) {}

  bool IsPlainFileBelow(const std::string& relative) { return IsPlainBelow(relative, false); }
  bool IsRealFolderBelow(const std::string& relative) { return IsPlainBelow(relative, true); }

 private:
  bool IsPlainBelow(const std::string& relative, bool folder) {
    std::size_t start = 0;
    for (;;) {
      std::size_t end = relative.find('/', start);
      const bool last = end == std::string::npos;
      if (last) end = relative.size();
      if (end > start) {
        const std::string step = relative.substr(0, end);
        if (last || realFolders_.count(step) == 0) {
          struct stat info {};
          if (::lstat((root_ + "/" + step).c_str(), &info) != 0) return false;
          if (last && !folder) return S_ISREG(info.st_mode);
          if (!S_ISDIR(info.st_mode)) return false;
          if (last) return true;  // not remembered: a folder asked for may move away whole
          realFolders_.insert(step);
        }
      } else if (last) {
        return false;
      }
      start = end + 1;
    }
  }

  std::string root_;
  std::unordered_set<std::string> realFolders_;
};

class Placement {
 public:
  explicit Placement(const PlacementJob& job) : job_(job), sources_(job.extracted) {
    prefix_ = utils::SameTextAsciiLetters(job.archiveName, "data") ? "data/" : "";
  }

  PlacementOutcome Run() {
    const std::vector<std::string>& moves = *job_.moves;
    if (!job_.copyFiles) MoveWholeFolders();
    for (std::size_t i = 0; i + 2 < moves.size(); i += 3) {
      if (!utils::SameTextAsciiLetters(moves[i], job_.archiveName) || placed_.count(i) != 0)
        continue;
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
  // The entries whose files lie in one extracted folder and go, under their own names, into one
  // folder of the data folder.
  struct FolderGroup {
    std::string source;  // relative to the extraction folder
    std::string target;  // the data folder's sub-folder, without a trailing "/"
    std::vector<std::size_t> entries;
    std::set<std::string> names;
    bool usable = true;
  };

  static bool IsValidEntry(const std::string& file, const std::string& subFolder) {
    return IsContainedRelativePath(file) &&
           (subFolder.empty() || IsContainedRelativePath(subFolder));
  }

  // A folder whose files all go into a folder of the data folder that does not exist yet moves
  // in one rename instead of one per file; it must hold exactly those files, and neither its
  // files nor its target may be named by another entry. Whatever does not qualify is placed file
  // by file afterwards, as before.
  void MoveWholeFolders() {
    const std::vector<std::string>& moves = *job_.moves;
    std::map<std::string, FolderGroup> groups;   // by upper-cased source folder
    std::map<std::string, std::string> targets;  // upper-cased target folder -> source key
    for (std::size_t i = 0; i + 2 < moves.size(); i += 3) {
      if (!utils::SameTextAsciiLetters(moves[i], job_.archiveName)) continue;
      const std::string& file = moves[i + 1];
      if (!IsValidEntry(file, moves[i + 2])) return;
      const std::string relative = SourceOf(file);
      const std::string source = utils::ExcludeDelimiter(utils::FolderPartOf(relative));
      const std::string target = utils::ExcludeDelimiter(job_.destination + moves[i + 2]);
      const std::string key = utils::UpperCase(source);
      FolderGroup& group = groups[key];
      if (group.entries.empty()) {
        group.source = source;
        group.target = target;
      }
      group.usable = group.usable && utils::SameTextAsciiLetters(group.target, target) &&
                     group.names.insert(utils::FileNameOf(relative)).second;
      group.entries.push_back(i);
      const auto [owner, added] = targets.emplace(utils::UpperCase(target), key);
      if (!added && owner->second != key) {
        group.usable = false;
        groups[owner->second].usable = false;
      }
    }
    for (auto& [key, group] : groups) {
      if (!group.usable || !sources_.IsRealFolderBelow(group.source) ||
          !HoldsExactly(job_.extracted + "/" + group.source, group.names) ||
          !MoveFolderTo(job_.extracted + "/" + group.source, group.target))
        continue;
      placed_.insert(group.entries.begin(), group.entries.end());
      AddMadeFolders(moves[group.entries.front() + 2]);
      for (const std::string& name : group.names) Written(group.target + "/" + name);
    }
  }

  // Whether the folder holds exactly these regular files and nothing else.
  static bool HoldsExactly(const std::string& folder, const std::set<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    std::size_t found = 0;
    bool exact = true;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat info {};
      const bool regular =
          entry->d_type == DT_UNKNOWN
              ? ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISREG(info.st_mode)
              : entry->d_type == DT_REG;
      exact = regular && names.count(name) != 0;
      if (!exact) break;
      ++found;
    }
    ::closedir(dir);
    return exact && found == names.size();
  }

  // Moves the folder to a target that does not exist yet. The target is first made as any
  // folder of the data folder is, so the moved folder takes its mode rather than the archive's.
  static bool MoveFolderTo(const std::string& source, const std::string& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 || errno != ENOENT) return false;
    if (!utils::ForceDirectories(target) || ::lstat(target.c_str(), &info) != 0) return false;
    if (::rename(source.c_str(), target.c_str()) != 0) return false;  // replaces the empty one
    ::chmod(target.c_str(), info.st_mode & 07777);
    return true;
  }

  // The path of an entry's file relative to the extraction folder.
  std::string SourceOf(const std::string& file) const {
    return job_.archiveName + "/" + prefix_ + file;
  }

  bool PlaceOnce(const std::string& file, const std::string& subFolder) {
    if (!IsValidEntry(file, subFolder)) return false;
    const std::string folder = job_.destination + subFolder;
    if (madeFolders_.count(folder) == 0) {
      if (!utils::ForceDirectories(folder)) return false;
      madeFolders_.insert(folder);
      AddMadeFolders(subFolder);
    }
    const std::string target = utils::IncludeDelimiterIfAny(folder) + utils::FileNameOf(file);
    const std::string relative = SourceOf(file);
    const std::string source = job_.extracted + "/" + relative;
    try {
      if (job_.copyFiles) {
        ::unlink(target.c_str());
        if (!sources_.IsPlainFileBelow(relative) ||
            !utils::CopyFileEx(source, target, false, job_.written))
          return false;
        utils::CopyFileMode(target, source);
        return true;
      }
      if (!sources_.IsPlainFileBelow(relative) &&
          !(CopyBackWhenMovedBefore(source) && sources_.IsPlainFileBelow(relative)))
        return false;
      // The rename replaces a file or link at the target as deleting it first would; a folder
      // there makes it fail all the same.
      utils::MoveFileAcrossVolumes(source, target);
      moved_.emplace_back(source, target);
      Written(target);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  void Written(const std::string& path) {
    if (job_.written != nullptr) job_.written->Add(path);
  }

  // Each level of a sub-folder of the data folder (it may have been made just now): its entry
  // must last as long as the files in it.
  void AddMadeFolders(const std::string& subFolder) {
    const std::string relative = utils::ExcludeDelimiter(subFolder);
    for (std::size_t end = 0; end != std::string::npos && !relative.empty();) {
      end = relative.find('/', end + 1);
      Written(job_.destination + relative.substr(0, end));
    }
  }

  // A file that an earlier entry moved away comes back from that entry's target; answers
  // whether it did.
  bool CopyBackWhenMovedBefore(const std::string& source) {
    struct stat info {};
    if (::lstat(source.c_str(), &info) == 0) return false;
    for (const auto& [earlierSource, earlierTarget] : moved_) {
      if (!utils::SameTextAsciiLetters(earlierSource, source)) continue;
      if (!utils::CopyFileEx(earlierTarget, source, false)) return false;
      utils::CopyFileMode(source, earlierTarget);
      return true;
    }
    return false;
  }

  const PlacementJob& job_;
  PlainFileCheck sources_;
  std::unordered_set<std::string> madeFolders_;  // target folders known to exist
  std::set<std::size_t> placed_;                 // entries placed with their whole folder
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
    const std::string target = job.destination + job.archiveName + "/" + name;
    if (!CopyOrMoveFolderTree(it->path(), target, true)) return false;
    if (job.written != nullptr) job.written->AddTree(target);
  }
  return !error || error == std::errc::no_such_file_or_directory;
}

}  // namespace native
