#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class ScriptRun;

// The script's pseudo-random generator: x := multiplier * state + increment. All 0 at program
// start and kept for the whole process.
struct RandomGeneratorState {
  std::int32_t multiplier = 0;
  std::int32_t increment = 0;
  std::int32_t state = 0;
};
RandomGeneratorState& RandomGenerator();

// "Mathematics" on the expanded operand texts and the operation code text: the decimal result
// (operation 12: a one-byte text), or empty when an operand or the code is no 64-bit integer,
// on division by zero, for operation 11 on an empty text and for codes outside 0 to 15.
// Arithmetic wraps; it never has undefined results.
std::string ComputeMathematics(std::string_view first, std::string_view second,
                               std::string_view operation);
// The same into room of the caller, without an allocation; the answer is a view into room.
// Every answer fits: a sign and 19 digits at most.
using MathematicsRoom = char[24];
std::string_view ComputeMathematicsInto(std::string_view first, std::string_view second,
                                        std::string_view operation, MathematicsRoom& room);

void RunMathematics(ScriptRun& run);

}  // namespace engine
