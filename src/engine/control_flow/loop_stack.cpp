/*
 * Keeps the loop bookkeeping of a run. A table pairs each loop head with its tail, and lookups
 * work from either end. run.loopStack holds loop names with the innermost last. forEachStates
 * holds three strings for each For Each loop, and the first of the three is its variable's name.
 */
#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/variable_store.h"
#include "utils/errors.h"

namespace engine {
namespace {

struct LoopKind {
  std::string_view head, tail;
};
constexpr LoopKind kLoops[] = {{"While", "Wend"}, {"Repeat", "Until"}, {"For Each", "Next"}};

}  // namespace

// An unknown command gets an empty view from both lookups, so both tests are false for it.
bool IsLoopHead(std::string_view command) { return !TailOfLoop(command).empty(); }

bool IsLoopTail(std::string_view command) { return !HeadOfLoop(command).empty(); }

std::string_view TailOfLoop(std::string_view head) {
  for (const auto& loop : kLoops)
    if (loop.head == head) return loop.tail;
  return {};
}

std::string_view HeadOfLoop(std::string_view tail) {
  for (const auto& loop : kLoops)
    if (loop.tail == tail) return loop.head;
  return {};
}

// Raises when the stack is empty. The returned reference points into loopStack, so a later pop
// leaves it dangling.
const std::string& InnermostLoop(const ScriptRun& run, std::string_view command) {
  if (run.loopStack.empty())
    throw utils::RuntimeError("\"" + std::string(command) + "\" is used outside of a loop.");
  return run.loopStack.back();
}

void PopLoop(ScriptRun& run) {
  if (!run.loopStack.empty()) run.loopStack.pop_back();
}

void DropForEachState(ScriptRun& run, size_t at) {
  auto& states = run.forEachStates;
  // Nothing is dropped when fewer than three entries remain from at. The name is copied before the
  // erase because the erase removes it.
  if (at + 3 > states.size()) return;
  const std::string name = states[at];
  states.erase(states.begin() + static_cast<std::ptrdiff_t>(at),
               states.begin() + static_cast<std::ptrdiff_t>(at + 3));
  DeleteVariable(name);
}

}  // namespace engine
