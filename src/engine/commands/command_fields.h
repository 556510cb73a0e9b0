#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class ScriptRun;

// How a command reads its fields (n counts from 1; field 0 is the line's translation key).
std::string RawField(const ScriptRun& run, size_t n);
// A translatable text: row 1 or 2 of the line's key when a language is active, then expanded.
std::string TranslatedField(const ScriptRun& run, size_t n, int row);
// The same without a copy where it can (see ExpandedField below).
std::string_view TranslatedField(const ScriptRun& run, size_t n, int row, std::string& buffer);
std::string ExpandedField(const ScriptRun& run, size_t n);
// The same without a copy: the field where it stands when it holds no "$", else its expansion
// put in buffer. Valid while the script and buffer are.
std::string_view ExpandedField(const ScriptRun& run, size_t n, std::string& buffer);
std::string CleanedField(const ScriptRun& run, size_t n);  // expanded, "//" made "/"
// Strict conversions; a text that is no truth value or integer raises the conversion error.
bool TruthField(const ScriptRun& run, size_t n);
std::int64_t IntegerField(const ScriptRun& run, size_t n);
// Two truth values joined by "|"; a missing or empty right half reads FALSE.
std::pair<bool, bool> TruthPairField(const ScriptRun& run, size_t n);

// The variable a result field names: for a "$NAME$ or NAME" field the name inside the dollar
// signs (or the text itself), for a "bare NAME" field the text as it stands.
std::string ReferencedName(const std::string& field);
std::string_view ReferencedNameIn(std::string_view field);  // the same, as a part of field

// Writes a command's answer: defines the variable empty first when it is missing, then sets it;
// both with the tag "<command> Action".
void WriteResultVariable(std::string_view name, std::string_view value, std::string_view command);
// The same with a source tag of the caller's choosing.
void WriteTaggedVariable(std::string_view name, std::string_view value, std::string_view tag);

// Strict integer reading of a text (leading and trailing blanks are not allowed), raising the
// conversion error ""%s" is not a valid integer value." otherwise.
std::int64_t StrictInteger(const std::string& text);

}  // namespace engine
