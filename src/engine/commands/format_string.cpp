#include "engine/commands/format_string.h"

#include <algorithm>
#include <string_view>

#include "engine/commands/command_fields.h"
#include "engine/variables/variable_expansion.h"
#include "utils/errors.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// Bytes the placeholder searches may scan in all: a long format with many values would
// otherwise take time in proportion to their product.
constexpr size_t kMaxScannedBytes = size_t{256} << 20;

[[noreturn]] void FailFormat(const std::string& reason) {
  throw utils::RuntimeError("Format String: " + reason);
}

}  // namespace

std::string FormatWithValues(std::string format, const std::string& valueLines) {
  const std::string_view values(valueLines);
  size_t scanned = 0;
  // The lines are taken one at a time: a value text of line feeds alone would be millions of
  // empty values.
  for (size_t i = 0, start = 0; start < values.size(); ++i) {
    if (format.find('{') == std::string::npos) break;  // nothing left to replace
    scanned += format.size();
    if (scanned > kMaxScannedBytes) FailFormat("too many values for so long a text");
    const size_t end = std::min(values.find('\n', start), values.size());
    // Values may hold later placeholders, so each step can multiply the length.
    auto replaced = utils::ReplaceAllWithin(format, "{" + std::to_string(i) + "}",
                                            values.substr(start, end - start), kMaxExpandedLength);
    if (!replaced) {
      FailFormat("the result would be longer than " + std::to_string(kMaxExpandedLength) +
                 " bytes");
    }
    format = std::move(*replaced);
    start = end + 1;
  }
  return format;
}

void RunFormatString(ScriptRun& run) {
  const std::string values = ExpandedField(run, 3);
  const std::string text = FormatWithValues(TranslatedField(run, 2, 1), values);
  WriteResultVariable(ReferencedName(RawField(run, 1)), text, "Format String");
}

}  // namespace engine
