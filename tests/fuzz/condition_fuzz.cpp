// The "Evaluate Expression" evaluator and the condition-line comparisons on arbitrary texts.
#include <cstdint>
#include <string>

#include "engine/conditions/condition_evaluator.h"
#include "engine/conditions/condition_operators.h"
#include "fuzz_input.h"
#include "utils/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // Three NUL-separated fields: the first is a truth text for ConditionHolds, and the other two
  // are the values compared; the last field keeps any further NULs.
  const auto fields = fuzz::Fields(data, size, 3);
  const std::string whole(reinterpret_cast<const char*>(data), size);
  const std::string answer = engine::EvaluateCondition(whole);
  fuzz::Check(answer == "TRUE" || answer == "FALSE" || answer == "ERROR",
              "a condition answers TRUE, FALSE or ERROR");
  // The result is discarded; this call only has to finish without a crash.
  engine::IsConditionValid(whole);
  // Each operator code is tried on the same pair of values.
  for (const char* op : {"0", "1", "2", "3", "4", "6"}) {
    try {
      // A RuntimeError is an allowed answer; any other exception ends the run as a finding.
      engine::CompareConditionValues(op, fields[1], fields[2]);
    } catch (const utils::RuntimeError&) {
      // a malformed version part
    }
  }
  try {
    engine::ConditionHolds(true, fields[0]);
  } catch (const utils::RuntimeError&) {
    // no truth value
  }
  return 0;
}
