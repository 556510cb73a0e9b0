#include "native/media/media_folder_trees.h"

#include <exception>

#include "native/signed_media.h"
#include "utils/file_ops.h"
#include "utils/folder_copy.h"
#include "utils/folder_delete.h"
#include "utils/path_text.h"

namespace native {
namespace {

bool CopyOrMove(const std::string& source, const std::string& target,
                const utils::FolderCopyOptions& options) {
  // A missing source holds no files, so there is nothing to fail on.
  if (!utils::IsFolder(source)) return true;
  try {
    utils::CopyFolderTree(utils::IncludeDelimiterIfAny(source),
                          utils::IncludeDelimiterIfAny(target), options);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool CopyFolderTree(const std::string& source, const std::string& target) {
  utils::FolderCopyOptions options;
  options.fileCopied = [](const std::string& copy) { UnscrambleSignedExecutable(copy); };
  return CopyOrMove(source, target, options);
}

bool CopyOrMoveFolderTree(const std::string& source, const std::string& target, bool move) {
  utils::FolderCopyOptions options;
  options.move = move;
  if (!CopyOrMove(source, target, options)) return false;
  if (move) {
    // What is left are emptied folders; a few passes for anything that was busy a moment ago.
    for (int pass = 0; pass < 3 && utils::IsFolder(source); ++pass)
      utils::DeleteFolderTree(utils::IncludeDelimiterIfAny(source), true);
  }
  return true;
}

}  // namespace native
