#pragma once

#include <string>
#include <string_view>

namespace engine {

// The longest text an expansion produces; commands that build texts from expanded values keep
// to the same bound.
inline constexpr size_t kMaxExpandedLength = size_t{16} << 20;

// Run-time placeholders: every "$NEWLINE$" (any case) becomes a line break, then every "$NAME$"
// of a defined variable (name ignoring case) is replaced by its value, and inserted values are
// scanned again. Undefined names and lone "$" stay as written. A text without "$" comes back
// unchanged without taking the engine lock. A value that refers to itself stops after a fixed
// amount of work and the text is answered as it stands.
std::string ExpandVariables(std::string_view text);

// The same for expressions: each placeholder of the text becomes the fully expanded value in
// double quotes, with every double quote inside the value doubled, so that a value is always one
// operand of the expression.
std::string ExpandVariablesQuoted(std::string_view text);

}  // namespace engine
