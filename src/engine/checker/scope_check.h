#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checker/checker_state.h"
#include "utils/text_case.h"

namespace engine::checker {

// Block nesting line by line (Line for each line that is not commented out, in order), then the
// numbers of openers and closers of each kind (Counts).
class ScopeCheck {
 public:
  std::optional<CheckFailure> Line(const CheckedScript& script, size_t line, Role role);
  std::optional<CheckFailure> Counts() const;
  // The variable of the For Each loop that the last Next closed, as its line writes it.
  std::string_view ClosedLoopVariable() const { return closedLoopVariable_; }

 private:
  enum Block { kIf, kWhile, kRepeat, kForEach, kBlockKinds };

  // Depths of all four kinds of open blocks; an opener remembers them to compare at its closer.
  using Depths = std::array<int, kBlockKinds>;

  struct OpenBlock {
    Depths depths;                  // the own kind's entry is not compared
    std::string_view loopVariable;  // as its For Each line writes it
  };

  void Open(Block kind, std::string_view loopVariable = {}) {
    stacks_[kind].push_back({depths_, loopVariable});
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
  bool LoopVariableOpen(std::string_view name) const {
    for (const auto& block : stacks_[kForEach])
      if (utils::SameText(block.loopVariable, name)) return true;
    return false;
  }

  Depths depths_{};
  std::array<long long, kBlockKinds> opened_{}, closed_{};  // If counts Wizard Loop lines too
  std::array<std::vector<OpenBlock>, kBlockKinds> stacks_;
  bool lastOpenerWasWizardLoop_ = false;
  std::string_view closedLoopVariable_;
};

}  // namespace engine::checker
