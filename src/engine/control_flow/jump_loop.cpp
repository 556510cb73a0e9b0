/*
 * Moves the program counter from a loop line to its partner line. PlanJump picks the direction,
 * the command to find and whether to land on it or on the line after it. FindLoopPartner then
 * walks the lines one at a time, skipping commented-out ones and crossing each nested loop by
 * calling itself. Every counted line passes through one ScanPacer. When no partner is found, the
 * run ends normally at the script's end.
 */
#include <optional>

#include "engine/control_flow/control_flow.h"
#include "engine/control_flow/flow_parts.h"
#include "engine/control_flow/scan_pacer.h"
#include "engine/interpreter/script_run.h"

namespace engine {
namespace {

enum class Direction { kNone, kForward, kBackward };

struct JumpPlan {
  Direction direction = Direction::kNone;
  std::string_view target;
  bool landAfter = false;  // the line after the target runs next, else the target itself
};

JumpPlan PlanJump(const ScriptRun& run, std::string_view command, bool forward, bool nested) {
  // Break goes forward to the tail of the loop InnermostLoop names and resumes after that tail.
  if (command == "Break")
    return {Direction::kForward, TailOfLoop(InnermostLoop(run, command)), true};
  // Continue lands on the head itself, so the head's command runs again.
  if (command == "Continue") return {Direction::kBackward, InnermostLoop(run, command), false};
  if (IsLoopHead(command)) {
    // A loop head with forward set stays where it is, and no scan is made.
    if (forward) return {};
    // Unless nested, the line after the tail runs; with nested, the tail itself runs next.
    return {Direction::kForward, TailOfLoop(command), !nested};
  }
  if (command == "Until") {
    if (!forward) return {};
    return {Direction::kBackward, "Repeat", false};
  }
  if (command == "Wend" || command == "Next")
    return {Direction::kBackward, HeadOfLoop(command), false};
  return {};
}

// The line of the target command seen from `from`, passing over commented-out lines and over
// whole loops nested on the way; nothing when the scan runs off the script.
std::optional<size_t> FindLoopPartner(const ScriptRun& run, size_t from, Direction direction,
                                      std::string_view target, ScanPacer& pacer) {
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
    const std::string& command = run.CommandAt(line);
    // The target is checked before the nested-loop test, so a line that matches it is never taken
    // for a nested loop.
    if (command == target) return line;
    std::optional<size_t> skipped;
    if (direction == Direction::kForward && IsLoopHead(command))
      skipped = FindLoopPartner(run, line, direction, TailOfLoop(command), pacer);
    else if (direction == Direction::kBackward && IsLoopTail(command))
      skipped = FindLoopPartner(run, line, direction, HeadOfLoop(command), pacer);
    else
      continue;
    // A nested loop that never closes ends the whole scan without a partner.
    if (!skipped) return std::nullopt;
    line = *skipped;
  }
}

}  // namespace

void JumpLoop(ScriptRun& run, bool forward, bool nested, bool keep) {
  const size_t current = run.CurrentLine();
  const std::string& command = run.CommandAt(current);
  const JumpPlan plan = PlanJump(run, command, forward, nested);
  if (plan.direction == Direction::kNone) return;
  // The pop happens before the scan, so a failed Until has already removed its loop entry even
  // when no Repeat is found.
  if (command == "Until" && !keep) PopLoop(run);
  ScanPacer pacer;
  const std::optional<size_t> target =
      FindLoopPartner(run, current, plan.direction, plan.target, pacer);
  if (!target) {
    EndRunAtScriptEnd(run);
    return;
  }
  run.programCounter = plan.landAfter ? *target + 1 : *target;
}

}  // namespace engine
