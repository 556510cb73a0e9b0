#include "engine/commands/format_string.h"

#include <vector>

#include "engine/commands/command_fields.h"
#include "utils/text_case.h"

namespace engine {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string FormatWithValues(std::string format, const std::string& valueLines) {
  const std::vector<std::string> values = SplitLines(valueLines);
  for (size_t i = 0; i < values.size(); ++i)
    format = utils::ReplaceAll(format, "{" + std::to_string(i) + "}", values[i]);
  return format;
}

void RunFormatString(ScriptRun& run) {
  const std::string values = ExpandedField(run, 3);
  const std::string text = FormatWithValues(TranslatedField(run, 2, 1), values);
  WriteResultVariable(ReferencedName(RawField(run, 1)), text, "Format String");
}

}  // namespace engine
