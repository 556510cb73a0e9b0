// Loops: While / Wend, Repeat / Until, For Each / Next, Break and Continue, and JumpLoop, the
// scan to a loop's partner line.
#include <optional>
#include <string>
#include <vector>

#include "engine/commands/command_fields.h"
#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/control_flow/scan_pacer.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "utils/errors.h"

namespace engine {
namespace {

struct LoopCommands {
  LoopKind kind;
  std::string_view head, tail;
};
constexpr LoopCommands kLoops[] = {{LoopKind::kWhile, "While", "Wend"},
                                   {LoopKind::kRepeat, "Repeat", "Until"},
                                   {LoopKind::kForEach, "For Each", "Next"}};

const LoopCommands* LoopOfHead(std::string_view command) {
  for (const auto& loop : kLoops)
    if (loop.head == command) return &loop;
  return nullptr;
}

const LoopCommands* LoopOfTail(std::string_view command) {
  for (const auto& loop : kLoops)
    if (loop.tail == command) return &loop;
  return nullptr;
}

const LoopCommands& LoopOf(LoopKind kind) { return kLoops[static_cast<size_t>(kind)]; }

// The kind of the innermost loop; raises for a command used outside any loop.
LoopKind InnermostLoop(const ScriptRun& run, std::string_view command) {
  if (run.flow.loops.empty())
    throw utils::RuntimeError("\"" + std::string(command) + "\" is used outside of a loop.");
  return run.flow.loops.back();
}

void PopLoop(ScriptRun& run) {
  if (!run.flow.loops.empty()) run.flow.loops.pop_back();
}

// Ends the For Each loop at `at`: its state goes and its variable is deleted.
void DropForEachLoop(ScriptRun& run, size_t at) {
  auto& loops = run.flow.forEachLoops;
  if (at >= loops.size()) return;
  const std::string name = std::move(loops[at].variable);
  loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(at));
  DeleteVariable(name);
}

enum class Direction { kNone, kForward, kBackward };

struct JumpPlan {
  Direction direction = Direction::kNone;
  std::string_view target;
  bool landAfter = false;  // the line after the target runs next, else the target itself
};

JumpPlan PlanJump(const ScriptRun& run, std::string_view command, bool forward, bool nested) {
  if (command == "Break")
    return {Direction::kForward, LoopOf(InnermostLoop(run, command)).tail, true};
  if (command == "Continue")
    return {Direction::kBackward, LoopOf(InnermostLoop(run, command)).head, false};
  if (const LoopCommands* loop = LoopOfHead(command)) {
    if (forward) return {};
    return {Direction::kForward, loop->tail, !nested};
  }
  if (command == "Until") {
    if (!forward) return {};
    return {Direction::kBackward, "Repeat", false};
  }
  if (const LoopCommands* loop = LoopOfTail(command))
    return {Direction::kBackward, loop->head, false};
  return {};
}

// The line of the target command seen from `from`, passing over commented-out lines and over
// whole loops nested on the way; nothing when the scan runs off the script. The loops met on
// the way wait on a stack of their own partners, so any depth of nesting takes no call stack.
std::optional<size_t> FindLoopPartner(const ScriptRun& run, size_t from, Direction direction,
                                      std::string_view target) {
  ScanPacer pacer;
  std::vector<std::string_view> wanted{target};  // the partner looked for now is last
  size_t line = from;
  for (;;) {
    if (direction == Direction::kForward) {
      if (line + 1 >= run.LineCount()) return std::nullopt;
      ++line;
    } else {
      if (line == 0) return std::nullopt;
      --line;
    }
    if (run.IsCommentedOut(line)) continue;
    pacer.CountLine();
    const std::string_view command = run.CommandAt(line);
    if (command == wanted.back()) {
      wanted.pop_back();
      if (wanted.empty()) return line;
    } else if (const LoopCommands* loop =
                   direction == Direction::kForward ? LoopOfHead(command) : LoopOfTail(command)) {
      wanted.push_back(direction == Direction::kForward ? loop->tail : loop->head);
    }
  }
}

// Takes the next item off the rest of the list. Leading separators are passed over first, so
// empty items are skipped; the last item exhausts the list, so the following pass ends the loop.
// An empty separator gives the whole list as one item.
std::string TakeNextItem(ForEachLoop& loop) {
  if (loop.exhausted) return {};
  const std::string_view list = loop.list;
  const std::string_view separator = loop.separator;
  size_t& at = loop.position;
  if (separator.empty()) {
    loop.exhausted = true;
    return std::string(list.substr(at));
  }
  while (list.substr(at).starts_with(separator)) at += separator.size();
  const size_t end = list.find(separator, at);
  if (end == std::string_view::npos) {
    loop.exhausted = true;
    return std::string(list.substr(at));
  }
  std::string item(list.substr(at, end - at));
  at = end + separator.size();
  return item;
}

}  // namespace

void JumpLoop(ScriptRun& run, bool forward, bool nested, bool keep) {
  const size_t current = run.CurrentLine();
  const std::string_view command = run.CommandAt(current);
  const JumpPlan plan = PlanJump(run, command, forward, nested);
  if (plan.direction == Direction::kNone) return;
  if (command == "Until" && !keep) PopLoop(run);
  const std::optional<size_t> target = FindLoopPartner(run, current, plan.direction, plan.target);
  if (!target) {
    EndRunAtScriptEnd(run);
    return;
  }
  run.programCounter = plan.landAfter ? *target + 1 : *target;
}

void RunWhile(ScriptRun& run) {
  if (LineConditionHolds(run))
    run.flow.loops.push_back(LoopKind::kWhile);
  else
    JumpLoop(run, false, false, false);
}

void RunUntil(ScriptRun& run) {
  if (LineConditionHolds(run))
    PopLoop(run);
  else
    JumpLoop(run, true, false, false);  // removes the loop's entry; its Repeat adds it again
}

void RunRepeat(ScriptRun& run) { run.flow.loops.push_back(LoopKind::kRepeat); }

void RunWend(ScriptRun& run) {
  JumpLoop(run, false, false, false);  // the While runs again and adds the loop once more
  PopLoop(run);
}

void RunNext(ScriptRun& run) { JumpLoop(run, false, false, false); }

void RunBreak(ScriptRun& run) {
  const LoopKind kind = InnermostLoop(run, "Break");
  JumpLoop(run, false, false, false);
  if (kind == LoopKind::kForEach && !run.flow.forEachLoops.empty())
    DropForEachLoop(run, run.flow.forEachLoops.size() - 1);
  PopLoop(run);
}

void RunContinue(ScriptRun& run) {
  const LoopKind kind = InnermostLoop(run, "Continue");
  JumpLoop(run, false, false, false);
  // The heads of these loops add their entry again; a For Each finds its state and does not.
  if (kind != LoopKind::kForEach) PopLoop(run);
}

void RunForEach(ScriptRun& run) {
  const std::string name = ReferencedName(RawField(run, 1));
  auto& loops = run.flow.forEachLoops;
  size_t at = 0;
  while (at < loops.size() && loops[at].variable != name) ++at;
  if (at == loops.size()) {  // the loop starts
    run.flow.loops.push_back(LoopKind::kForEach);
    loops.push_back({name, ExpandVariables(run.Field(3)), ExpandVariables(run.Field(2))});
  }
  const std::string item = TakeNextItem(loops[at]);
  if (!item.empty()) {
    SetVariable(name, item, "For Each Action");
    return;
  }
  JumpLoop(run, false, false, false);
  PopLoop(run);
  DropForEachLoop(run, at);
}

}  // namespace engine
