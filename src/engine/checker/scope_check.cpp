/*
 * Checks block nesting one script line at a time. Line turns each line's role into opening or
 * closing an If, While, Repeat or For Each block, and Counts compares the openers and closers of
 * each kind once all lines are seen. Each opener pushes the current depths of all four kinds onto
 * its own kind's stack. Close pops that record and compares it with the current depths, so a
 * closer fails while a block of another kind that opened inside it is still open. A Wizard Loop is
 * counted as an If opener but pushes nothing, and an End that follows it is only counted.
 */
#include "engine/checker/scope_check.h"

#include "engine/checker/compile_script.h"

namespace engine::checker {

// The closer is counted and its depth lowered before any check, so Counts sees every closer even
// when it faults, and the depth can drop below zero. For example, While then If gives depths
// {1,1,0,0}. A Wend then compares the While's record, whose If depth is 0, with the current 1 and
// returns OtherScope, leaving the record on the stack.
ScopeCheck::CloseFault ScopeCheck::Close(Block kind) {
  ++closed_[kind];
  --depths_[kind];
  auto& stack = stacks_[kind];
  if (stack.empty()) return CloseFault::NothingOpen;
  for (int other = 0; other < kBlockKinds; ++other)
    if (other != kind && stack.back().depths[other] != depths_[other])
      return CloseFault::OtherScope;
  // This is kept before the pop so ClosedLoopVariable can name the loop a Next just ended. Closing
  // a While, Repeat or If sets it to the empty view that Open stored for them.
  closedLoopVariable_ = stack.back().loopVariable;
  stack.pop_back();
  return CloseFault::None;
}

std::optional<CheckFailure> ScopeCheck::Line(const CheckedScript& script, size_t line, Role role) {
  // Every fault carries the line number it was given, narrowed to 32 bits.
  const auto fail = [line](const std::string& message) {
    return CheckFailure{static_cast<std::int32_t>(line), message};
  };
  // One closer: the messages for nothing open and for a block of another kind still open.
  const auto close = [&](Block kind, const char* nothingOpen,
                         const char* otherScope) -> std::optional<CheckFailure> {
    switch (Close(kind)) {
      case CloseFault::NothingOpen:
        return fail(nothingOpen);
      case CloseFault::OtherScope:
        return fail(otherScope);
      case CloseFault::None:
        return std::nullopt;
    }
    return std::nullopt;
  };

  switch (role) {
    case Role::kIf:
      Open(kIf);
      lastOpenerWasWizardLoop_ = false;
      return std::nullopt;
    case Role::kWizardLoop:
      // A Wizard Loop is counted as an If so its End balances in Counts, but it pushes no record
      // and changes no depth. An Else or Else If after it still finds no open If.
      ++opened_[kIf];
      lastOpenerWasWizardLoop_ = true;
      return std::nullopt;
    case Role::kEnd:
      // The flag stays set until the next If opener, so every End in between is taken as a Wizard
      // Loop's End and pops nothing.
      if (lastOpenerWasWizardLoop_) {
        ++closed_[kIf];  // taken as the Wizard Loop's End
        return std::nullopt;
      }
      return close(kIf, "IF conditional closed outside of IF conditional scope",
                   "IF conditional closed outside of LOOP scope");
    case Role::kElse:
    case Role::kElseIf:
      // Outside any If the run would skip every later line in search of its End.
      if (stacks_[kIf].empty())
        return fail(std::string(script.Command(line)) +
                    " not allowed outside of IF conditional scope");
      return std::nullopt;
    case Role::kBreak:
    case Role::kContinue:
      // This uses the running counts, not the stacks, and If blocks are not included. The line
      // passes unless every loop kind has as many closers as openers so far.
      if (AllLoopsBalanced())
        return fail(std::string(script.Command(line)) + " not allowed outside of LOOP scope");
      return std::nullopt;
    case Role::kWhile:
      Open(kWhile);
      return std::nullopt;
    case Role::kWend:
      return close(kWhile, "WHILE loop closed outside of WHILE loop scope",
                   "WHILE loop closed outside of CONDITIONAL or REPEAT or FOR EACH loop scope");
    case Role::kRepeat:
      Open(kRepeat);
      return std::nullopt;
    case Role::kUntil:
      return close(kRepeat, "REPEAT loop closed outside of REPEAT loop scope",
                   "REPEAT loop closed outside of CONDITIONAL or WHILE or FOR EACH loop scope");
    case Role::kForEach: {
      // Field 1 is the loop variable. It is compared with SameText only against For Each loops
      // still on the stack, so a finished loop's variable may be used again.
      const std::string_view variable = script.Field(line, 1);
      if (LoopVariableOpen(variable))
        return fail("FOR EACH variable re-used inside nested FOR EACH loop");
      Open(kForEach, variable);
      return std::nullopt;
    }
    case Role::kNext:
      return close(kForEach, "FOR EACH loop closed outside of FOR EACH loop scope",
                   "FOR EACH loop closed outside of CONDITIONAL or REPEAT or WHILE loop scope");
    case Role::kLabel:
      // This also uses counts, so a Wizard Loop whose End has not yet come makes a Label fail.
      if (AnyBlockOpen())
        return fail("LABEL statements cannot be nested inside loops/conditionals");
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Only the first kind out of balance is reported, in the order If, While, Repeat, For Each, and
// the failure's line is kUnbalancedBlocks. For example, two While lines and one Wend give
// "Insufficient WEND statements".
std::optional<CheckFailure> ScopeCheck::Counts() const {
  static constexpr std::array<const char*, kBlockKinds> kClosers = {"END", "WEND", "UNTIL", "NEXT"};
  for (int kind = 0; kind < kBlockKinds; ++kind) {
    if (opened_[kind] == closed_[kind]) continue;
    const char* amount = opened_[kind] > closed_[kind] ? "Insufficient " : "Too many ";
    return CheckFailure{kUnbalancedBlocks, std::string(amount) + kClosers[kind] + " statements"};
  }
  return std::nullopt;
}

}  // namespace engine::checker
