#include <array>
#include <vector>

#include "engine/checker/checker_steps.h"
#include "engine/checker/compile_script.h"
#include "utils/text_case.h"

namespace engine::checker {
namespace {

enum Block { kIf, kWhile, kRepeat, kForEach, kBlockKinds };

// Depths of all four kinds of open blocks; an opener remembers them to compare at its closer.
using Depths = std::array<int, kBlockKinds>;

struct OpenBlock {
  Depths depths;  // the own kind's entry is not compared
  std::string loopVariable;
};

class ScopeCheck {
 public:
  std::optional<CheckFailure> Line(const CheckedScript& script, size_t line);
  std::optional<CheckFailure> Counts() const;

 private:
  void Open(Block kind, std::string loopVariable = {}) {
    stacks_[kind].push_back({depths_, std::move(loopVariable)});
    ++depths_[kind];
    ++opened_[kind];
  }
  // Empty when the block closes properly; otherwise which of the two faults it is.
  enum class CloseFault { None, NothingOpen, OtherScope };
  CloseFault Close(Block kind);
  bool AllLoopsBalanced() const {
    return opened_[kWhile] == closed_[kWhile] && opened_[kRepeat] == closed_[kRepeat] &&
           opened_[kForEach] == closed_[kForEach];
  }
  bool AnyBlockOpen() const {
    for (int kind = 0; kind < kBlockKinds; ++kind)
      if (opened_[kind] > closed_[kind]) return true;
    return false;
  }
  bool LoopVariableOpen(const std::string& name) const {
    for (const auto& block : stacks_[kForEach])
      if (utils::SameText(block.loopVariable, name)) return true;
    return false;
  }

  Depths depths_{};
  std::array<long long, kBlockKinds> opened_{}, closed_{};  // If counts Wizard Loop lines too
  std::array<std::vector<OpenBlock>, kBlockKinds> stacks_;
  bool lastOpenerWasWizardLoop_ = false;
};

ScopeCheck::CloseFault ScopeCheck::Close(Block kind) {
  ++closed_[kind];
  --depths_[kind];
  auto& stack = stacks_[kind];
  if (stack.empty()) return CloseFault::NothingOpen;
  for (int other = 0; other < kBlockKinds; ++other)
    if (other != kind && stack.back().depths[other] != depths_[other])
      return CloseFault::OtherScope;
  stack.pop_back();
  return CloseFault::None;
}

std::optional<CheckFailure> ScopeCheck::Line(const CheckedScript& script, size_t line) {
  const std::string_view command = script.Command(line);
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

  if (command == "If") {
    Open(kIf);
    lastOpenerWasWizardLoop_ = false;
  } else if (command == "Wizard Loop") {
    ++opened_[kIf];
    lastOpenerWasWizardLoop_ = true;
  } else if (command == "End") {
    if (lastOpenerWasWizardLoop_) {
      ++closed_[kIf];  // taken as the Wizard Loop's End
      return std::nullopt;
    }
    return close(kIf, "IF conditional closed outside of IF conditional scope",
                 "IF conditional closed outside of LOOP scope");
  } else if (command == "Else" || command == "Else If") {
    // Outside any If the run would skip every later line in search of its End.
    if (stacks_[kIf].empty())
      return fail(std::string(command) + " not allowed outside of IF conditional scope");
  } else if (command == "Break" || command == "Continue") {
    if (AllLoopsBalanced())
      return fail(std::string(command) + " not allowed outside of LOOP scope");
  } else if (command == "While") {
    Open(kWhile);
  } else if (command == "Wend") {
    return close(kWhile, "WHILE loop closed outside of WHILE loop scope",
                 "WHILE loop closed outside of CONDITIONAL or REPEAT or FOR EACH loop scope");
  } else if (command == "Repeat") {
    Open(kRepeat);
  } else if (command == "Until") {
    return close(kRepeat, "REPEAT loop closed outside of REPEAT loop scope",
                 "REPEAT loop closed outside of CONDITIONAL or WHILE or FOR EACH loop scope");
  } else if (command == "For Each") {
    std::string variable(script.Field(line, 1));
    if (LoopVariableOpen(variable))
      return fail("FOR EACH variable re-used inside nested FOR EACH loop");
    Open(kForEach, std::move(variable));
  } else if (command == "Next") {
    return close(kForEach, "FOR EACH loop closed outside of FOR EACH loop scope",
                 "FOR EACH loop closed outside of CONDITIONAL or REPEAT or WHILE loop scope");
  } else if (command == "Label") {
    if (AnyBlockOpen()) return fail("LABEL statements cannot be nested inside loops/conditionals");
  }
  return std::nullopt;
}

std::optional<CheckFailure> ScopeCheck::Counts() const {
  static constexpr std::array<const char*, kBlockKinds> kClosers = {"END", "WEND", "UNTIL", "NEXT"};
  for (int kind = 0; kind < kBlockKinds; ++kind) {
    if (opened_[kind] == closed_[kind]) continue;
    const char* amount = opened_[kind] > closed_[kind] ? "Insufficient " : "Too many ";
    return CheckFailure{kUnbalancedBlocks, std::string(amount) + kClosers[kind] + " statements"};
  }
  return std::nullopt;
}

}  // namespace

std::optional<CheckFailure> CheckScopes(const CheckedScript& script) {
  ScopeCheck check;
  for (size_t line = 0; line < script.LineCount(); ++line) {
    if (script.IsCommentedOut(line)) continue;
    if (auto failure = check.Line(script, line)) return failure;
  }
  return check.Counts();
}

}  // namespace engine::checker
