#include <string>
#include <utility>
#include <vector>

#include "engine/commands/command_fields.h"
#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"

namespace engine {
namespace {

// forEachStates holds name, rest of the list, separator per active loop.
size_t FindForEachState(const std::vector<std::string>& states, const std::string& name) {
  for (size_t at = 0; at + 2 < states.size(); at += 3)
    if (states[at] == name) return at;
  return std::string::npos;
}

// Takes the next item off the rest of the list. Leading separators are dropped first, so empty
// items are skipped; the last item leaves the separator behind, so the following pass finds the
// list exhausted. An empty separator gives the whole list as one item.
std::string TakeNextItem(std::string& rest, const std::string& separator) {
  if (separator.empty()) return std::exchange(rest, std::string());
  while (rest.starts_with(separator)) rest.erase(0, separator.size());
  const size_t at = rest.find(separator);
  if (at == std::string::npos) return std::exchange(rest, separator);
  std::string item = rest.substr(0, at);
  rest.erase(0, at + separator.size());
  return item;
}

}  // namespace

void RunForEach(ScriptRun& run) {
  const std::string name = ReferencedName(run.Field(1));
  auto& states = run.forEachStates;
  size_t at = FindForEachState(states, name);
  if (at == std::string::npos) {  // the loop starts
    run.loopStack.push_back("For Each");
    at = states.size();
    states.push_back(name);
    states.push_back(ExpandVariables(run.Field(3)));
    states.push_back(ExpandVariables(run.Field(2)));
  }
  const std::string item = TakeNextItem(states[at + 1], states[at + 2]);
  if (!item.empty()) {
    SetVariable(name, item, "For Each Action");
    return;
  }
  JumpLoop(run, false, false, false);
  PopLoop(run);
  DropForEachState(run, at);
}

}  // namespace engine
