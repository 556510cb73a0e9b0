#pragma once

#include <string>
#include <string_view>

// Line breaks in texts that are stored on one line (script variables, dialog properties, the
// state file) are written as the placeholder "$NEWLINE$".
namespace utils {

std::string LineBreak();   // the runtime's line break, LF
size_t LineBreakLength();  // its length, 1

// Every "$NEWLINE$" (any letter case) becomes a line break.
std::string DecodeLineBreaks(std::string_view text);
// False only when DecodeLineBreaks would hand the text back unchanged.
bool MayHoldEncodedLineBreak(std::string_view text);

// Every LINE SEPARATOR (U+2028), CR LF and remaining LF becomes "$NEWLINE$" (a lone CR stays).
// Then a trailing "$NEWLINE$$NEWLINE$" (any letter case) shrinks to a single "$NEWLINE$", once.
std::string EncodeLineBreaks(std::string_view text);

// Every line break of the runtime becomes LF: the two are the same here, so the text comes back
// unchanged; kept so that texts shown to the user all pass one place.
std::string NormalizeLineBreaks(std::string_view text);

}  // namespace utils
