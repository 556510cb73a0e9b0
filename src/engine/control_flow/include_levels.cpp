#include <string>
#include <vector>

#include "engine/commands/command_fields.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/engine_globals.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/variable_expansion.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

constexpr size_t kRecordSize = 8;

struct IncludeLevel {
  std::string resultName;
  int depth = 0;
};

// The line's entry "result name*depth".
IncludeLevel IncludeLevelOf(size_t line) {
  const auto& levels = Globals().database.includeLevels;
  if (line >= levels.size())
    throw utils::RuntimeError("No include level for script line " + std::to_string(line + 1));
  const std::string& entry = levels[line];
  const size_t star = entry.find('*');
  if (star == std::string::npos)
    throw utils::RuntimeError("Malformed include level \"" + entry + "\"");
  return {entry.substr(0, star), static_cast<int>(StrictInteger(entry.substr(star + 1)))};
}

std::string BlockText(const std::vector<bool>& branchTaken) {
  std::string text;
  for (bool taken : branchTaken) text += taken ? 'T' : 'F';
  return text;
}

std::vector<bool> BlocksOfText(const std::string& text) {
  std::vector<bool> branchTaken;
  for (char c : text) branchTaken.push_back(c == 'T');
  return branchTaken;
}

void SaveFlowState(ScriptRun& run) {
  const ControlFlowState& flow = run.flow;
  auto& stack = run.includeStateStack;
  stack.push_back(utils::ToCommaText(run.loopStack));
  stack.push_back(utils::ToCommaText(run.forEachStates));
  stack.push_back(BlockText(flow.branchTaken));
  for (bool flag : {flow.skipToEnd, flow.skipToBranch, flow.endAfterSkip, flow.inWizardLoop,
                    flow.leftWizardLoop})
    stack.push_back(utils::BoolToUpperText(flag));
}

void RestoreFlowState(ScriptRun& run) {
  auto& stack = run.includeStateStack;
  if (stack.size() < kRecordSize) return;  // nothing saved for this level
  auto take = [&stack] {
    std::string entry = std::move(stack.back());
    stack.pop_back();
    return entry;
  };
  ControlFlowState& flow = run.flow;
  flow.leftWizardLoop = utils::TextToBoolStrict(take());
  flow.inWizardLoop = utils::TextToBoolStrict(take());
  flow.endAfterSkip = utils::TextToBoolStrict(take());
  flow.skipToBranch = utils::TextToBoolStrict(take());
  flow.skipToEnd = utils::TextToBoolStrict(take());
  flow.branchTaken = BlocksOfText(take());
  run.forEachStates = utils::FromCommaText(take());
  run.loopStack = utils::FromCommaText(take());
}

}  // namespace

void TrackIncludeLevel(ScriptRun& run) {
  ControlFlowState& flow = run.flow;
  const IncludeLevel level = IncludeLevelOf(run.programCounter);
  flow.includeResultName = level.resultName;
  flow.includeDepth = level.depth;
  // One record per level, so a jump over several levels (an include whose first line includes
  // another) comes back level by level.
  for (int depth = flow.previousIncludeDepth; depth < level.depth; ++depth) SaveFlowState(run);
  for (int depth = flow.previousIncludeDepth; depth > level.depth; --depth) RestoreFlowState(run);
  flow.previousIncludeDepth = level.depth;
}

void RunReturnFromIncludeScript(ScriptRun& run) {
  const std::string resultName = run.flow.includeResultName;
  if (resultName == "0") return;  // not inside an include
  const std::string value = ExpandVariables(run.Field(1));
  const int callerDepth = run.flow.includeDepth - 1;
  while (run.programCounter < run.LineCount() &&
         IncludeLevelOf(run.programCounter).depth != callerDepth)
    ++run.programCounter;
  if (!resultName.empty()) WriteResultVariable(resultName, value, "Return from Include Script");
}

}  // namespace engine
