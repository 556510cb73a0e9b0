/*
 * Gives this revision's folder in the engine cache, chosen by the ALLUSERS variable, and free
 * move-file names inside it. NewMoveFileName calls RevisionCacheFolder on each call, so the folder
 * is prepared before any name is tried.
 */
#include "native/lifecycle/revision_cache.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "engine/engine_globals.h"
#include "engine/support/engine_cache.h"
#include "engine/support/revision_folder.h"
#include "engine/variables/variable_store.h"
#include "utils/errors.h"
#include "utils/file_change_count.h"
#include "utils/file_writer.h"
#include "utils/path_text.h"
#include "utils/truth_values.h"
#include "utils/unique_fd.h"

namespace native {
namespace {

// Far more names than anything makes; the bound only keeps a broken folder from spinning.
constexpr int kMoveNameLimit = 100000;

}  // namespace

std::string RevisionCacheFolder() {
  const std::string cache = engine::GetEngineCacheFolder(
      utils::TextToBoolDefault(engine::GetVariable("ALLUSERS"), false));
  const std::string& revision = engine::Globals().database.revisionCode;
  const std::string folder = engine::RevisionFolderIn(cache, revision);
  // Makes the folders from the cache root down to the revision folder; the computed path is
  // returned only after this step.
  utils::OwnedFoldersBelow(utils::IncludeDelimiterIfAny(cache), revision + "/", true);
  return folder;
}

std::string NewMoveFileName() {
  const std::string folder = RevisionCacheFolder();
  utils::FileChangeScope noteChange;
  // O_EXCL makes the creation itself the test of a free name. EEXIST moves on to the next number,
  // and any other error stops the search. For example, with move.0 and move.1 present, move.2 is
  // created and returned.
  for (int n = 0; n < kMoveNameLimit; ++n) {
    const std::string name = folder + "move." + std::to_string(n);
    utils::UniqueFd fd(
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.valid()) return name;
    if (errno != EEXIST)
      throw utils::IoError("Cannot create \"" + name + "\": " + std::strerror(errno));
  }
  throw utils::IoError("No free move file name in \"" + folder + "\"");
}

}  // namespace native
