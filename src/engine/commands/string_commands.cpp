/*
 * Implements the string commands "Replace String", "Get String Length", "Get String Position" and
 * "Convert Case". Each one reads its fields and writes one result variable. ReplaceText and
 * StringPosition do the text work through FindFirst, which searches either exactly or ignoring
 * case through the utils helpers. The Run functions only gather fields and store the answers.
 */
#include "engine/commands/string_commands.h"

#include "engine/commands/command_fields.h"
#include "engine/support/script_text.h"
#include "engine/variables/variable_store.h"
#include "utils/line_breaks.h"
#include "utils/text_case.h"

namespace engine {
namespace {

utils::TextMatch FindFirst(const std::string& text, const std::string& needle, bool ignoreCase) {
  if (ignoreCase) return utils::FindMatchIgnoreCase(text, needle);
  // For an exact search, a match is as long as the needle, and find's npos stands for absent.
  return {text.find(needle), needle.size()};
}

}  // namespace

std::string ReplaceText(const std::string& text, const std::string& find,
                        const std::string& replacement, bool ignoreCase, bool all) {
  if (find.empty()) return text;
  if (all) {
    return ignoreCase ? utils::ReplaceAllIgnoreCase(text, find, replacement)
                      : utils::ReplaceAll(text, find, replacement);
  }
  const utils::TextMatch hit = FindFirst(text, find, ignoreCase);
  if (!hit.found()) return text;
  // Only the first match is replaced: "aXbX" with "X" replaced by "-" gives "a-bX".
  return text.substr(0, hit.position) + replacement + text.substr(hit.position + hit.length);
}

std::int64_t StringPosition(const std::string& needle, const std::string& text, bool ignoreCase) {
  if (needle.empty()) return 0;
  const utils::TextMatch hit = FindFirst(text, needle, ignoreCase);
  // The 0-based position is shifted by one so that 0 can mean absent: "b" in "abc" gives 2.
  return hit.found() ? static_cast<std::int64_t>(hit.position) + 1 : 0;
}

void RunReplaceString(ScriptRun& run) {
  const std::string name = ReferencedName(RawField(run, 1));
  // The find text, the replacement and the variable's value are all encoded by the same
  // EncodeLineBreaks call, so line breaks in them compare alike.
  const std::string find = utils::EncodeLineBreaks(ExpandedField(run, 2));
  const std::string replacement = utils::EncodeLineBreaks(ExpandedField(run, 3));
  const bool ignoreCase = TruthField(run, 4);
  const bool all = TruthField(run, 5);
  const std::string value = utils::EncodeLineBreaks(GetVariable(name));
  WriteResultVariable(name, ReplaceText(value, find, replacement, ignoreCase, all),
                      "Replace String");
}

void RunGetStringLength(ScriptRun& run) {
  const std::string text = ExpandedField(run, 1);
  // The length counts bytes, so a multi-byte UTF-8 character adds more than one.
  WriteResultVariable(ReferencedName(RawField(run, 2)), std::to_string(text.size()),
                      "Get String Length");
}

void RunGetStringPosition(ScriptRun& run) {
  const std::string name = ReferencedName(RawField(run, 1));
  const std::string needle = ExpandedField(run, 2);
  const std::string text = ExpandedField(run, 3);
  const bool ignoreCase = TruthField(run, 4);
  WriteResultVariable(name, std::to_string(StringPosition(needle, text, ignoreCase)),
                      "Get String Position");
}

void RunConvertCase(ScriptRun& run) {
  const std::string name = RawField(run, 1);
  const bool upper = TruthField(run, 2);
  // Convert Case rewrites the variable in place, and its value is passed through CleanPath before
  // the case change.
  const std::string value = CleanPath(GetVariable(name));
  WriteResultVariable(name, upper ? utils::UpperCase(value) : utils::LowerCase(value),
                      "Convert Case");
}

}  // namespace engine
