/*
 * Copies or moves a folder tree by walking it with a FolderVisitor that maps each path below
 * `from` to the same relative place below `to`. Entered creates each target folder when the walk
 * reaches it, so the entries visited after it have somewhere to land. With options.move, files and
 * links are moved across volumes and linked folders are not entered. Otherwise files are copied
 * over any existing target and fileCopied is told each one.
 */
#include "utils/folder_copy.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "utils/errors.h"
#include "utils/file_move.h"
#include "utils/folder_walk.h"

namespace utils {
namespace {

namespace fs = std::filesystem;

class TreeCopy : public FolderVisitor {
 public:
  TreeCopy(std::string from, std::string to, const FolderCopyOptions& options)
      : from_(std::move(from)), to_(std::move(to)), options_(options) {}

  bool Entered(const WalkedFolder& folder) override {
    const fs::path target = Target(folder.path);
    std::error_code error;
    fs::create_directories(target, error);
    if (error)
      throw IoError("Cannot create the folder " + target.string() + ": " + error.message());
    return true;
  }
  // A move takes a linked folder along as the link it is.
  bool ShouldEnter(const WalkedFolder&, const FolderEntry& entry) override {
    return !(options_.move && entry.isLink);
  }
  bool Visit(const WalkedFolder& folder, const FolderEntry& entry, SubFolderWalk) override {
    const std::string source = folder.path + entry.name;
    if (options_.move) {
      // A real folder is not moved itself: Entered made its twin, and its entries are moved one by
      // one.
      if (!entry.isFolder || entry.isLink) MoveFileAcrossVolumes(source, Target(source));
      return true;
    }
    if (entry.isFolder) return true;
    Copy(source);
    if (options_.fileCopied) options_.fileCopied(Target(source));
    return true;
  }

 private:
  // The place below `to` of a path below `from`.
  fs::path Target(const std::string& path) const {
    // With from_ "/a/", the path "/a/b/c" becomes to_/"b/c".
    return fs::path(to_) / path.substr(from_.size());
  }

  void Copy(const std::string& source) const {
    std::error_code error;
    fs::copy_file(source, Target(source), fs::copy_options::overwrite_existing, error);
    if (error) throw IoError("Cannot copy " + source + ": " + error.message());
  }

  std::string from_, to_;
  const FolderCopyOptions& options_;
};

}  // namespace

void CopyFolderTree(const std::string& from, const std::string& to,
                    const FolderCopyOptions& options) {
  // The trailing "/" lets Target strip the whole prefix: with "/a", the path "/a/b" would leave
  // the absolute "/b", which replaces to_ in the join.
  const std::string start = from.empty() || from.back() == '/' ? from : from + "/";
  TreeCopy copy(start, to, options);
  // Only a start folder that cannot be opened raises here.
  if (WalkFolderTree(start, copy) == FolderWalkEnd::kStartNotOpened)
    throw IoError("Cannot read the folder " + from);
}

}  // namespace utils
