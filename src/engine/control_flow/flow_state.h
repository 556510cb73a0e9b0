#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "utils/text_index.h"

// The control-flow state of one run, as typed records (control_flow.h says who changes what).
namespace engine {

enum class LoopKind : std::uint8_t { kWhile, kRepeat, kForEach };

// An active "For Each": the expanded list is kept whole and read from `position` on, so a long
// list costs one pass, not one copy of its rest per item.
struct ForEachLoop {
  std::string variable;
  std::string list;
  std::string separator;
  size_t position = 0;     // start of the rest of the list
  bool exhausted = false;  // the last item was taken; the next pass ends the loop
};

// What an include saves of its caller and gives back when it returns.
struct ControlFlowState {
  // One entry per open If block, innermost last: whether one of its branches has run, so no
  // later branch of the block runs.
  std::vector<bool> branchTaken;
  bool skipToBranch = false;
  bool skipToEnd = false;
  bool endAfterSkip = false;
  bool inWizardLoop = false;
  bool leftWizardLoop = false;
  std::vector<LoopKind> loops;  // open loops, innermost last
  std::vector<ForEachLoop> forEachLoops;
};

// The caller's state, saved when the run went from depth `from` to the deeper `to`. A jump over
// several levels is one record; returning to any level in between gets the same state back.
struct IncludeRecord {
  int from = 0;
  int to = 0;
  ControlFlowState saved;
};

struct IncludeTracking {
  // The include depth of every script line, read from the database and checked once per run.
  // The line's result name ("0" at the top level, empty for an include without a result) is
  // read from its database entry when "Return from Include Script" needs it.
  std::vector<std::int32_t> depths;
  std::vector<IncludeRecord> records;
  int depth = 0;          // of the line about to be fetched
  int previousDepth = 0;  // of the line fetched before it
  size_t levelLine = 0;   // the line whose level is the current one
};

// Label names, compared ignoring case, to the line of their first "Label": the index keeps the
// line numbers and reads the names where they stand in the script.
using LabelTable = utils::TextIndex;

}  // namespace engine
