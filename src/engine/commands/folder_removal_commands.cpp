#include <unistd.h>

#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/trace_log.h"
#include "utils/file_change_count.h"
#include "utils/file_search.h"
#include "utils/folder_delete.h"
#include "utils/path_text.h"

namespace engine {
namespace {

// An empty path, "/" and the home folder are never deleted from, whatever the script says.
bool Refused(const ScriptRun& run, const std::string& folder) {
  if (!utils::IsProtectedFolder(folder)) return false;
  WriteSetupLog("    " + run.command + " refused for \"" + folder +
                "\": the empty path, the root folder and the home folder are never deleted");
  return true;
}

// Failures are ignored.
void RemoveDirectory(ScriptRun& run) {
  const std::string folder = CleanedField(run, 1);
  if (Refused(run, folder)) return;
  utils::DeleteFolderTree(folder, true);
  utils::RemoveFolder(folder);
}

// Deletes the matching files below the folder, pass after pass, until a pass deletes nothing
// more; folders stay. A mask without a folder part would work on the current folder, which the
// script does not choose: it counts as the empty path.
void DeleteFilesRecursive(ScriptRun& run) {
  const std::string folderAndMask = CleanedField(run, 1);
  if (Refused(run, utils::FolderPartOf(folderAndMask))) return;
  size_t previousCount = static_cast<size_t>(-1);
  for (;;) {
    const utils::PathList files = utils::FindFilesBySpec(folderAndMask, true);
    if (files.size() == previousCount) break;
    previousCount = files.size();
    utils::FileChangeScope noteChange;
    for (auto it = files.rbegin(); it != files.rend(); ++it) ::unlink(it->c_str());
    for (const std::string& file : files) utils::RemoveFolder(file);
  }
}

}  // namespace

void RegisterFolderRemovalCommands(CommandTable& table) {
  table.Set("Remove Directory", RemoveDirectory);
  table.Set("Delete Files Recursive", DeleteFilesRecursive);
}

}  // namespace engine
