#include "engine/commands/mathematics.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <optional>

#include "engine/commands/command_fields.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/engine_lock.h"
#include "engine/variables/variable_expansion.h"

namespace engine {
namespace {

using Int = std::int64_t;
using Bits = std::uint64_t;

// Wrapping arithmetic is done on the unsigned form, where overflow is defined.
Int Wrap(Bits bits) { return static_cast<Int>(bits); }
Int Add(Int a, Int b) { return Wrap(static_cast<Bits>(a) + static_cast<Bits>(b)); }
Int Subtract(Int a, Int b) { return Wrap(static_cast<Bits>(a) - static_cast<Bits>(b)); }
Int Multiply(Int a, Int b) { return Wrap(static_cast<Bits>(a) * static_cast<Bits>(b)); }

// The digits from at to end (at least one) into magnitude; false when a byte is no digit or
// (checked) the magnitude passes the limit of its sign.
template <bool checked>
bool ReadDigits(const char* at, const char* end, bool negative, Bits& magnitude) {
  const Bits limit = (Bits{1} << 63) - Bits{!negative};
  magnitude = 0;
  do {
    const Bits digit = static_cast<Bits>(static_cast<unsigned char>(*at)) - Bits{'0'};
    if (digit > 9 || (checked && magnitude > (limit - digit) / 10)) return false;
    magnitude = magnitude * 10 + digit;
  } while (++at != end);
  return true;
}

// A decimal integer into value: an optional "+", then an optional "-", then digits only, within
// range; false for any other text. Read by hand and inline: three of them on every Mathematics
// line, most of a digit or two.
inline bool ParseInteger(std::string_view text, Int& value) {
  const char* at = text.data();
  const char* const end = at + text.size();
  bool negative = false;
  if (at != end && static_cast<unsigned char>(*at) < '0') {  // both signs sort below the digits
    if (*at == '+') ++at;
    negative = at != end && *at == '-';
    if (negative) ++at;
  }
  if (at == end) return false;
  Bits magnitude = 0;
  // Up to 18 digits cannot pass the limit: only longer texts are checked digit by digit.
  const bool read = end - at > 18 ? ReadDigits<true>(at, end, negative, magnitude)
                                  : ReadDigits<false>(at, end, negative, magnitude);
  if (!read) return false;
  value = Wrap(negative ? Bits{0} - magnitude : magnitude);
  return true;
}

// Truncating division and remainder; the one overflowing case, minimum / -1, wraps to the
// minimum with remainder 0.
std::optional<Int> Divide(Int a, Int b) {
  if (b == 0) return std::nullopt;
  if (b == -1) return Subtract(0, a);
  return a / b;
}
std::optional<Int> Remainder(Int a, Int b) {
  if (b == 0) return std::nullopt;
  if (b == -1) return 0;
  return a % b;
}

std::int32_t Low32(Int value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

unsigned ShiftCount(Int b) { return static_cast<unsigned>(static_cast<Bits>(b) & 63U); }

std::optional<Int> NextRandom(Int a) {
  RandomGeneratorState& random = RandomGenerator();
  const Int x = Int{random.multiplier} * Int{random.state} + Int{random.increment};
  random.state = Low32(x % 32767);
  return Remainder(x, a);
}

std::optional<Int> Compute(Int op, Int a, Int b) {
  switch (op) {
    case 0:
      return Add(a, b);
    case 1:
      return Subtract(a, b);
    case 2:
      return Multiply(a, b);
    case 3:
      return Divide(a, b);
    case 4:
      return Remainder(a, b);
    case 5:
      return a & b;
    case 6:
      return a | b;
    case 7:
      return a ^ b;
    case 8:
      return Wrap(static_cast<Bits>(a) << ShiftCount(b));
    case 9:
      return Wrap(static_cast<Bits>(a) >> ShiftCount(b));
    case 10:
      return ~a;
    case 13:
      RandomGenerator().multiplier = Low32(a);
      RandomGenerator().increment = Low32(b);
      return Add(a, b);
    case 14:
      RandomGenerator().state = Low32(a);
      return Int{RandomGenerator().state};
    case 15:
      return NextRandom(a);
    default:
      return std::nullopt;
  }
}

}  // namespace

RandomGeneratorState& RandomGenerator() {
  static RandomGeneratorState generator;
  return generator;
}

std::string_view ComputeMathematicsInto(std::string_view first, std::string_view second,
                                        std::string_view operation, MathematicsRoom& room) {
  const auto decimal = [&room](Int value) {
    const auto written = std::to_chars(std::begin(room), std::end(room), value);
    return std::string_view(room, static_cast<size_t>(written.ptr - room));
  };
  Int op = 0;
  if (!ParseInteger(operation, op)) return {};
  if (op == 11) {
    if (first.empty()) return {};
    return decimal(static_cast<unsigned char>(first.front()));
  }
  Int a = 0;
  if (!ParseInteger(first, a)) return {};
  if (op == 12) {
    room[0] = static_cast<char>(static_cast<Bits>(a) & 0xFFU);
    return std::string_view(room, 1);
  }
  Int b = 0;
  if ((op < 10 || op == 13) && !ParseInteger(second, b)) return {};
  const std::optional<Int> result = Compute(op, a, b);
  return result ? decimal(*result) : std::string_view();
}

std::string ComputeMathematics(std::string_view first, std::string_view second,
                               std::string_view operation) {
  MathematicsRoom room;
  return std::string(ComputeMathematicsInto(first, second, operation, room));
}

void RunMathematics(ScriptRun& run) {
  // One hold of the engine lock for the line's reads and its write (the store's own holds nest
  // in it without waiting).
  EngineLockHold hold;
  // The line is checked once. The fields are read in a fixed order (3, 2, 1, then 4 after the
  // computation), so a store that ends too early always fails at the same index.
  const ScriptRun::LineFields fields = run.CurrentFields();
  const std::string_view operation = fields[3];
  const std::string_view second = ExpandedText(fields[2], run.fieldRoom[1]);
  const std::string_view first = ExpandedText(fields[1], run.fieldRoom[0]);
  MathematicsRoom room;
  const std::string_view result = ComputeMathematicsInto(first, second, operation, room);
  const std::string_view name = fields[4];
  if (!name.empty()) WriteTaggedVariable(name, result, "Mathematics Action");
}

}  // namespace engine
