/*
 * Builds a run's line data. It keeps prepared lines built for exactly these lists, or prepares
 * them here. It then fills one commented-out mark per command from the comment flags, in parallel
 * slices.
 */
#include "engine/interpreter/script_run.h"

#include <algorithm>

#include "utils/parts_on_threads.h"

namespace engine {

ScriptRun::ScriptRun(const ScriptLists& script, const ParameterLists& parameters)
    : ScriptRun(script, parameters, PreparedLines{}) {}

ScriptRun::ScriptRun(const ScriptLists& script, const ParameterLists& parameters,
                     PreparedLines prepared)
    : script_(script), parameters_(parameters), prepared_(std::move(prepared)) {
  if (!prepared_.Fits(script)) prepared_ = PrepareLines(script.commands, script.keys, parameters);
  commentedOut_ = TakeLineRoom(prepared_.room.commentMarks, script.commands.size());
  // Only a "C" flag marks a line. When there are fewer flags than commands, the remaining lines
  // keep their zero mark, meaning not commented out.
  const size_t flagged = std::min(script.commentFlags.size(), commentedOut_.size());
  utils::RunSlicesOnThreads(flagged, ScriptLineSlices(flagged), [&](size_t begin, size_t end) {
    for (size_t line = begin; line < end; ++line)
      commentedOut_[line] = std::string_view(script.commentFlags[line]) == "C";
  });
}

}  // namespace engine
