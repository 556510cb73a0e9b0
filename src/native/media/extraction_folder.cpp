/*
 * Makes a uniquely named private folder next to the data folder for extraction and deletes it on
 * destruction; also strips links that point outside a folder's tree.
 */
#include "native/media/extraction_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/folder_delete.h"
#include "utils/folder_walk.h"
#include "utils/path_text.h"

namespace native {
namespace {

namespace fs = std::filesystem;

class LeavingLinks : public utils::FolderVisitor {
 public:
  // The trailing "/" keeps a sibling such as "/x/ab" from passing as inside "/x/a".
  explicit LeavingLinks(std::string root) : prefix_(std::move(root) + "/") {}

  bool ShouldEnter(const utils::WalkedFolder&, const utils::FolderEntry& entry) override {
    return !entry.isLink;
  }
  bool Visit(const utils::WalkedFolder& folder, const utils::FolderEntry& entry,
             utils::SubFolderWalk) override {
    if (!entry.isLink) return true;
    std::error_code error;
    const fs::path resolved = fs::canonical(folder.path + entry.name, error);
    // A link that cannot be resolved, because it dangles or loops, counts as leaving.
    if (error || resolved.string().rfind(prefix_, 0) != 0)
      found.push_back(folder.path + entry.name);
    return true;
  }

  std::vector<std::string> found;

 private:
  std::string prefix_;
};

std::string MakeFolderBeside(const std::string& dataFolder) {
  const std::string data = utils::ExcludeDelimiter(dataFolder);
  if (!utils::ForceDirectories(data)) throw utils::IoError("Cannot create the folder " + data);
  // For the data folder "/srv/app/data/" the pattern is "/srv/app/.zelt-media-XXXXXX"; mkdtemp
  // fills in the X's.
  std::string pattern = fs::path(data).parent_path().string() + "/.zelt-media-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw utils::IoError("Cannot create a folder beside " + data + ": " + std::strerror(errno));
  return pattern;
}

}  // namespace

ExtractionFolder::ExtractionFolder(const std::string& dataFolder)
    : path_(MakeFolderBeside(dataFolder)), cleanUp_(path_) {}

ExtractionFolder::~ExtractionFolder() { utils::DeleteFolderTree(path_, true); }

void RemoveLinksLeavingFolder(const std::string& folder) {
  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  if (error) return;
  // Removing one link can leave another dangling: repeat until none is found.
  for (;;) {
    LeavingLinks links(root.string());
    utils::WalkFolderTree(root.string(), links);
    bool removed = false;
    // Only successful unlinks count, so links that cannot be removed end the loop instead of
    // repeating it forever.
    for (const auto& link : links.found) removed |= ::unlink(link.c_str()) == 0;
    if (!removed) return;
  }
}

}  // namespace native
