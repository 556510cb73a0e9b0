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
// unchanged without taking the engine lock. However many placeholders a text holds, all are
// expanded; what is bounded is a value that refers to itself (directly or through others): its
// placeholder is inserted again inside its own expansion a fixed number of times in all and then
// stays as written. The result is at most kMaxExpandedLength long: an insertion that would pass
// it, or more placeholder bytes replaced than that, ends the expansion with the text as it
// stands. The work is linear in the result and the placeholders replaced.
std::string ExpandVariables(std::string_view text);
// The same into out (its content replaced; text must not lie in it), which keeps its room from
// call to call.
void ExpandVariablesInto(std::string_view text, std::string& out);
// The expansion without a copy where there is nothing to expand: text itself when it holds no
// "$", else its expansion put in buffer (as ExpandVariablesInto).
std::string_view ExpandedText(std::string_view text, std::string& buffer);

// The same for expressions: each placeholder of the text becomes the fully expanded value in
// double quotes, with every double quote inside the value doubled, so that a value is always one
// operand of the expression.
std::string ExpandVariablesQuoted(std::string_view text);

}  // namespace engine
