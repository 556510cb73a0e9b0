#pragma once

#include <string>
#include <string_view>

// Many command fields hold a value and a flag separated by a bar ("value|TRUE").
namespace engine {

// left := the text before the first separator (exact search), right := the text after it;
// without a separator left is the whole text and right empty.
void SplitAtSeparator(std::string_view text, std::string& left, std::string& right,
                      std::string_view separator);

// The strict truth value of the text before the first "|" (the whole text without one);
// RuntimeError when that is no truth value.
bool BooleanBeforeBar(std::string_view text);

}  // namespace engine
