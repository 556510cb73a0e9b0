/*
 * Reads a command's fields from the current script line in several forms: raw, translated,
 * expanded, path-cleaned, truth value or integer. It also writes command results to variables
 * under a tag built from the command's name. Most readers take run.Field(n) and pass it through
 * the expansion or translation helpers. The strict integer and truth readers raise an error on
 * text that does not convert.
 */
#include "engine/commands/command_fields.h"

#include <algorithm>
#include <charconv>

#include "engine/interpreter/script_run.h"
#include "engine/support/script_text.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_references.h"
#include "engine/variables/variable_store.h"
#include "utils/errors.h"
#include "utils/truth_values.h"

namespace engine {

std::string RawField(const ScriptRun& run, size_t n) { return std::string(run.Field(n)); }

std::string TranslatedField(const ScriptRun& run, size_t n, int row) {
  // With no active language the field is only expanded. Otherwise field 0, the line's key, and the
  // row choose the translated text, which is then expanded.
  if (run.currentLanguage.empty()) return ExpandVariables(run.Field(n));
  return ExpandVariables(TranslateScriptText(run.Field(n), run.Field(0), row));
}

std::string_view TranslatedField(const ScriptRun& run, size_t n, int row, std::string& buffer) {
  if (run.currentLanguage.empty()) return ExpandedField(run, n, buffer);
  ExpandVariablesInto(TranslateScriptText(run.Field(n), run.Field(0), row), buffer);
  return buffer;
}

std::string ExpandedField(const ScriptRun& run, size_t n) { return ExpandVariables(run.Field(n)); }

std::string_view ExpandedField(const ScriptRun& run, size_t n, std::string& buffer) {
  return ExpandedText(run.Field(n), buffer);
}

std::string CleanedField(const ScriptRun& run, size_t n) { return CleanPath(run.Field(n)); }

bool TruthField(const ScriptRun& run, size_t n) { return utils::TextToBoolStrict(run.Field(n)); }

std::int64_t IntegerField(const ScriptRun& run, size_t n) {
  // Variables are expanded before the strict conversion, so the field may name a variable that
  // holds the number.
  return StrictInteger(ExpandVariables(run.Field(n)));
}

std::pair<bool, bool> TruthPairField(const ScriptRun& run, size_t n) {
  // The field is read raw, without expansion. An empty right half, as in "A|", is never passed to
  // the conversion and reads FALSE.
  const std::string text = RawField(run, n);
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return {utils::TextToBoolStrict(text), false};
  const std::string right = text.substr(bar + 1);
  return {utils::TextToBoolStrict(text.substr(0, bar)),
          !right.empty() && utils::TextToBoolStrict(right)};
}

std::string ReferencedName(const std::string& field) {
  return std::string(ReferencedNameIn(field));
}

std::string_view ReferencedNameIn(std::string_view field) {
  const std::string_view inside = VariableNameIn(field);
  // When VariableNameIn finds no name in the field, the whole field is taken as the name.
  return inside.empty() ? field : inside;
}

void WriteResultVariable(std::string_view name, std::string_view value, std::string_view command) {
  // The tag is put together on the stack: a result is written on almost every line.
  constexpr std::string_view kAction = " Action";
  char tag[64];
  // A command name longer than 57 characters (64 minus the 7 of " Action") falls back to a heap
  // string.
  if (command.size() + kAction.size() > sizeof tag) {
    WriteTaggedVariable(name, value, std::string(command) + std::string(kAction));
    return;
  }
  std::copy(command.begin(), command.end(), tag);
  std::copy(kAction.begin(), kAction.end(), tag + command.size());
  WriteTaggedVariable(name, value, std::string_view(tag, command.size() + kAction.size()));
}

void WriteTaggedVariable(std::string_view name, std::string_view value, std::string_view tag) {
  WriteVariable(name, value, tag);
}

std::int64_t StrictInteger(const std::string& text) {
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars accepts no '+' sign, so one is skipped by hand; a lone "+" then fails inside
  // from_chars.
  if (first != last && *first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, value);
  // end != last rejects any trailing text, such as "12 ". A value outside the 64-bit range makes
  // from_chars report an error, which also raises.
  if (text.empty() || error != std::errc() || end != last)
    throw utils::RuntimeError("\"" + text + "\" is not a valid integer value.");
  return value;
}

}  // namespace engine
