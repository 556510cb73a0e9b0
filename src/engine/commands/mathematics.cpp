#include "engine/commands/mathematics.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <optional>

#include "engine/commands/command_fields.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/engine_lock.h"

namespace engine {
namespace {

using Int = std::int64_t;
using Bits = std::uint64_t;

// Wrapping arithmetic is done on the unsigned form, where overflow is defined.
Int Wrap(Bits bits) { return static_cast<Int>(bits); }
Int Add(Int a, Int b) { return Wrap(static_cast<Bits>(a) + static_cast<Bits>(b)); }
Int Subtract(Int a, Int b) { return Wrap(static_cast<Bits>(a) - static_cast<Bits>(b)); }
Int Multiply(Int a, Int b) { return Wrap(static_cast<Bits>(a) * static_cast<Bits>(b)); }

// The digits from at to end as a magnitude, or none when a byte is no digit or (checked) the
// magnitude passes limit.
template <bool checked>
std::optional<Bits> ReadDigits(const char* at, const char* end, Bits limit) {
  Bits magnitude = 0;
  for (; at != end; ++at) {
    const Bits digit = static_cast<Bits>(static_cast<unsigned char>(*at)) - Bits{'0'};
    if (digit > 9 || (checked && magnitude > (limit - digit) / 10)) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return magnitude;
}

// A decimal integer: an optional "+", then an optional "-", then digits only, within range.
// Read by hand: three of them on every Mathematics line.
std::optional<Int> ParseInteger(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  if (at != end && *at == '+') ++at;
  const bool negative = at != end && *at == '-';
  if (negative) ++at;
  if (at == end) return std::nullopt;
  const Bits limit = negative ? Bits{1} << 63 : (Bits{1} << 63) - 1;
  // Up to 18 digits cannot pass the limit: only longer texts are checked digit by digit.
  const std::optional<Bits> magnitude =
      end - at > 18 ? ReadDigits<true>(at, end, limit) : ReadDigits<false>(at, end, limit);
  if (!magnitude) return std::nullopt;
  return negative ? Wrap(Bits{0} - *magnitude) : Wrap(*magnitude);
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
  const std::optional<Int> op = ParseInteger(operation);
  if (!op) return {};
  if (*op == 11) {
    if (first.empty()) return {};
    return decimal(static_cast<unsigned char>(first.front()));
  }
  const std::optional<Int> a = ParseInteger(first);
  if (!a) return {};
  if (*op == 12) {
    room[0] = static_cast<char>(static_cast<Bits>(*a) & 0xFFU);
    return std::string_view(room, 1);
  }
  Int b = 0;
  if (*op < 10 || *op == 13) {
    const std::optional<Int> parsed = ParseInteger(second);
    if (!parsed) return {};
    b = *parsed;
  }
  const std::optional<Int> result = Compute(*op, *a, b);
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
  MathematicsRoom room;
  const std::string_view result =
      ComputeMathematicsInto(ExpandedField(run, 1, run.fieldRoom[0]),
                             ExpandedField(run, 2, run.fieldRoom[1]), run.Field(3), room);
  const std::string_view name = run.Field(4);
  if (!name.empty()) WriteTaggedVariable(name, result, "Mathematics Action");
}

}  // namespace engine
