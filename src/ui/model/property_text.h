#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Property values as texts, in the syntax of the form files: "True"/"False", decimal integers
// (a form file may also write $hex), identifiers such as bsDialog, sets such as [akTop,akLeft].
// Rules and bindings compare and set these exact texts, so every value has one canonical form.
namespace ui::model {

enum class PropertyKind {
  Text,        // any text, kept as it is
  Integer,     // 64-bit signed; canonical form decimal
  Boolean,     // "True" or "False"
  Identifier,  // one of a fixed list when the property has one, else any identifier
  Set,         // "[a,b]" without blanks
  Float,       // a decimal number, kept as written
  Color,       // an identifier (clRed) or an integer (canonical form decimal)
  Lines,       // string list; as text its lines joined by LF
  Binary,      // opaque design data (pictures, glyphs), kept as upper-case hex
  Reference,   // the name of another component, or empty
  Event,       // the name of a handler, or empty
};

// The integer a text denotes: decimal or $hex, with an optional leading "-". Raises the
// conversion error "\"<text>\" is an invalid integer" otherwise.
std::int64_t ParseIntegerText(std::string_view text);
// True/False in any letter case; raises "\"<text>\" is not a valid boolean value" otherwise.
bool ParseBooleanText(std::string_view text);
std::string BooleanText(bool value);  // "True" or "False"

// The canonical text of `text` for a property of `kind`; `allowed` lists the identifiers an
// Identifier property takes (empty: any identifier). Raises the conversion error of the kind.
std::string NormalizePropertyText(PropertyKind kind, std::string_view text,
                                  const std::vector<std::string>& allowed);

// The members of a set text ("[a, b]" or "[a,b]"); raises when the text is no set.
std::vector<std::string> ParseSetText(std::string_view text);
std::string SetText(const std::vector<std::string>& members);

// Lines joined by LF, and a text split at LF, CR LF or CR (a last empty line is dropped).
std::string JoinLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(std::string_view text);

bool IsIdentifierText(std::string_view text);  // letters, digits, "_" and inner "."

}  // namespace ui::model
