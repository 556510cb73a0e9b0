#pragma once

#include <string>
#include <string_view>
#include <vector>

// A list as one line of text and back, in the platform's comma-text form: items separated by
// commas; an item that is empty or holds a blank, a control character, a comma or a double
// quote is written in double quotes with its inner quotes doubled. Reading also takes blanks
// between items as separators and an unquoted item up to the next comma or blank. Every list
// round trips exactly, empty items and line breaks included.
namespace utils {

std::string ToCommaText(const std::vector<std::string>& items);
std::vector<std::string> FromCommaText(std::string_view text);

}  // namespace utils
