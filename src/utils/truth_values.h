#pragma once

#include <string>
#include <string_view>

// Truth values as texts. The runtime writes "TRUE" and "FALSE"; it reads "True" and "False" in
// any letter case, or a decimal number (0 false, any other value true), with no blanks around.
namespace utils {

// The value the text denotes; the default for an empty text or one that is no truth value.
bool TextToBoolDefault(std::string_view text, bool defaultValue);

// The value the text denotes; RuntimeError "\"<text>\" is not a valid boolean." otherwise (the
// empty text included).
bool TextToBoolStrict(std::string_view text);

std::string BoolToUpperText(bool value);  // "TRUE" or "FALSE"

}  // namespace utils
