// Include levels: every script line carries the depth of the include it came from. Entering a
// deeper include saves the caller's control-flow state, returning gives it back, and "Return
// from Include Script" skips the rest of the include.
#include <atomic>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "engine/commands/command_fields.h"
#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/engine_globals.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/variable_expansion.h"
#include "utils/errors.h"
#include "utils/parts_on_threads.h"

namespace engine {
namespace {

[[noreturn]] void BrokenLevel(size_t line, std::string_view entry) {
  throw utils::RuntimeError("The setup database is damaged: include level \"" + std::string(entry) +
                            "\" of script line " + std::to_string(line + 1));
}

// The depth in the entry "result name*depth" of a line: a plain non-negative decimal; -1 for an
// entry without one.
std::int32_t ReadIncludeDepth(std::string_view entry) {
  const size_t star = entry.find('*');
  if (star == std::string_view::npos) return -1;
  const char* first = entry.data() + star + 1;
  const char* last = entry.data() + entry.size();
  std::int32_t depth = -1;
  const auto [end, error] = std::from_chars(first, last, depth);
  if (first == last || error != std::errc() || end != last) return -1;
  return depth;
}

// The result name of a line whose entry was checked when the levels were loaded.
std::string ResultNameOf(size_t line) {
  const std::string_view entry = Globals().database.includeLevels.at(line);
  return std::string(entry.substr(0, entry.find('*')));
}

void EnterInclude(ScriptRun& run, int from, int to) {
  run.include.records.push_back({from, to, run.flow});
}

// Back to depth `to`: the records of the levels left go, and the state saved when the run went
// below `to` comes back. A record that spans `to` (a jump over several levels) stays for the
// levels above.
void LeaveInclude(ScriptRun& run, int to) {
  auto& records = run.include.records;
  const ControlFlowState* restore = nullptr;
  ControlFlowState popped;
  while (!records.empty() && records.back().from >= to) {
    popped = std::move(records.back().saved);
    restore = &popped;
    records.pop_back();
  }
  if (!records.empty() && records.back().to > to) {
    records.back().to = to;
    restore = &records.back().saved;
  }
  if (restore) run.flow = *restore;
}

}  // namespace

void LoadIncludeLevels(ScriptRun& run) {
  const auto& entries = Globals().database.includeLevels;
  auto& depths = run.include.depths;
  const size_t lines = run.LineCount();
  depths = run.TakeIncludeDepthRoom();
  // A long script's entries are read in slices at once; the first broken line in script order
  // is the one reported, as in a walk from the top.
  std::atomic<size_t> firstBroken = lines;
  utils::RunSlicesOnThreads(lines, ScriptLineSlices(lines), [&](size_t begin, size_t end) {
    for (size_t line = begin; line < end; ++line) {
      depths[line] = line < entries.size() ? ReadIncludeDepth(entries[line]) : -1;
      if (depths[line] >= 0) continue;
      size_t first = firstBroken.load();
      while (line < first && !firstBroken.compare_exchange_weak(first, line)) {
      }
      return;
    }
  });
  const size_t broken = firstBroken.load();
  if (broken < lines) BrokenLevel(broken, broken < entries.size() ? entries[broken] : "");
}

void ChangeIncludeLevel(ScriptRun& run) {
  IncludeTracking& include = run.include;
  if (include.depth > include.previousDepth)
    EnterInclude(run, include.previousDepth, include.depth);
  if (include.depth < include.previousDepth) LeaveInclude(run, include.depth);
  include.previousDepth = include.depth;
}

void RunReturnFromIncludeScript(ScriptRun& run) {
  const std::string resultName = ResultNameOf(run.include.levelLine);
  if (resultName == "0") return;  // not inside an include
  const std::string value = ExpandVariables(run.Field(1));
  const int callerDepth = run.include.depth - 1;
  while (run.programCounter < run.LineCount() && DepthOf(run, run.programCounter) != callerDepth)
    ++run.programCounter;
  if (!resultName.empty()) WriteResultVariable(resultName, value, "Return from Include Script");
}

}  // namespace engine
