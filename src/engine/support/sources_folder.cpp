/*
 * Recognises the setup's data files by a marker file. TakeSourcesFolder switches the global data
 * folder to wherever the marker was found.
 */
#include "engine/support/sources_folder.h"

#include "engine/engine_globals.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"

namespace engine {

bool SourcesPresent(const std::string& marker) {
  return utils::FileExistsEx(utils::IncludeDelimiterIfAny(Globals().dataFolder) + marker, true);
}

bool TakeSourcesFolder(const std::string& chosen, const std::string& marker) {
  const std::string folder = utils::IncludeDelimiterIfAny(chosen);
  // The chosen folder is tried before its data sub-folder, so a marker in both picks the folder
  // itself. When neither holds the marker, the data folder stays unchanged.
  for (const std::string& candidate : {folder, folder + "data/"}) {
    if (!utils::FileExistsEx(candidate + marker, true)) continue;
    Globals().dataFolder = candidate;
    return true;
  }
  return false;
}

}  // namespace engine
