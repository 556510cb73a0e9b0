#pragma once

#include <string>
#include <string_view>

// Version texts such as "1.10.0.2", compared part by part as numbers.
namespace engine {

// Takes the next part off a version text and answers it as an integer text. A part before a dot
// must be an integer (RuntimeError "\"<part>\" is not a valid integer value." otherwise); the
// last part counts "0" when it is not one, and so does an empty text.
std::string NextVersionPart(std::string& text);

// True when version left is greater than version right. Each side gives four parts (missing
// parts count 0, parts after the fourth are ignored), compared first part first, as numbers of
// any size.
bool CompareVersionTexts(std::string_view left, std::string_view right);

}  // namespace engine
