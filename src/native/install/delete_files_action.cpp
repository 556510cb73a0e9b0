#include "native/install/delete_files_action.h"

#include <unistd.h>

#include <algorithm>

#include "engine/support/trace_log.h"
#include "native/install/native_actions.h"
#include "native/install/native_processors.h"
#include "native/install/undo_log.h"
#include "utils/file_search.h"
#include "utils/path_text.h"

namespace native {
namespace {

constexpr std::int64_t kDeleteFilesWeight = 102400;

// Renames the file aside under a recorded name (put back by a rollback); without undo records it
// is simply removed. A file that cannot be moved is left where it is, as is one whose name no
// record can hold (a line break in it).
void DeleteOne(const std::string& file) {
  if (UndoLog().LoggingOff()) {
    ::unlink(file.c_str());
    return;
  }
  if (HasLineBreak(file)) {
    engine::WriteSetupLog("        < Left in place, a name with a line break >");
    return;
  }
  std::string backup;
  PutAside(file, backup);
}

}  // namespace

bool DeleteFilesAction(NativeThread& thread, std::vector<std::string> record) {
  record.resize(std::max<size_t>(record.size(), 2));
  // Without a folder the mask would be taken in whatever folder the process is in.
  if (record[0].empty()) return true;
  const std::string pattern = utils::IncludeDelimiterIfAny(record[0]) + record[1];
  if (!AdvanceNativeProgress(thread, kDeleteFilesWeight, pattern)) return false;
  const utils::PathList found = utils::FindFilesBySpec(pattern, false);
  for (auto it = found.rbegin(); it != found.rend(); ++it) DeleteOne(*it);
  engine::WriteSetupLog("        < " + pattern + " >");
  return true;
}

}  // namespace native
