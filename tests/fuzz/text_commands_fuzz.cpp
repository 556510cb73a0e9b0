// The text and value commands on arbitrary fields: the first byte picks the command.
#include <cstdint>
#include <string>

#include "engine/commands/format_string.h"
#include "engine/commands/mathematics.h"
#include "engine/commands/parse_string.h"
#include "engine/commands/path_commands.h"
#include "engine/commands/regex_match.h"
#include "engine/commands/string_commands.h"
#include "fuzz_input.h"
#include "utils/errors.h"
#include "utils/text_case.h"

namespace {

void RunCommand(std::uint8_t which, const std::string& a, const std::string& b,
                const std::string& c) {
  const bool flag = (which & 0x10) != 0;
  const bool flag2 = (which & 0x20) != 0;
  // The low three bits pick the command and the higher bits carry flags and extra parameters; for
  // example 0x13 gives case 3 with flag set and flag2 clear.
  switch (which % 8) {
    case 0: {
      const std::string result = engine::ReplaceText(a, b, c, flag, flag2);
      if (b.empty()) fuzz::Check(result == a, "an empty find text changes nothing");
      break;
    }
    case 1: {
      // The result is 1-based, so a hit at the start of a gives 1 and position - 1 is its byte
      // offset; a result of 0 is left unchecked.
      const auto position = engine::StringPosition(b, a, flag);
      fuzz::Check(position >= 0 && static_cast<size_t>(position) <= a.size(),
                  "a position lies in the text");
      // The byte-for-byte comparison is made only with flag off, since the check makes no claim
      // about what flag changes in the search.
      if (!flag && position > 0)
        fuzz::Check(a.compare(static_cast<size_t>(position - 1), b.size(), b) == 0,
                    "the needle stands at its position");
      break;
    }
    case 2: {
      // which / 64 keeps the top two bits, so mode runs from 0 to 3; for example 0xC2 gives case 2
      // with mode 3.
      const std::int64_t mode = which / 64;
      const auto parts = engine::ParseText(a, b, mode, flag, flag2);
      // The split is checked only in the plainest setting (no flags, mode 0, a non-empty b found
      // in a): the text before b, then b, then the text after must rebuild a exactly.
      if (!flag && !flag2 && mode == 0 && a.find(b) != std::string::npos && !b.empty())
        fuzz::Check(parts.first + b + parts.second == a, "the parts and the pattern make the text");
      break;
    }
    case 3:
      // which / 16 runs from 0 to 15 and reuses the flag bits as the part selector.
      engine::ExtractPathPart(a, which / 16);
      break;
    case 4:
      engine::ComputeMathematics(a, b, c);
      break;
    case 5:
      engine::FormatWithValues(a, b);
      break;
    case 6:
      engine::MatchesRegularExpression(a, b);
      break;
    default:
      utils::UpperCase(a);
      utils::SameText(a, b);
      utils::ReplaceAllIgnoreCase(a, b, c);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // The selector byte is taken from the front, so an empty input leaves nothing to run and the
  // remaining fields are split from data + 1.
  if (size == 0) return 0;
  const auto fields = fuzz::Fields(data + 1, size - 1, 3);
  try {
    RunCommand(data[0], fields[0], fields[1], fields[2]);
  } catch (const utils::RuntimeError&) {
    // the script error a bound or a malformed field raises
  }
  return 0;
}
