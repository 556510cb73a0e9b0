#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Searching texts the way script commands count: 1-based byte positions, 0 for "not found".
namespace utils {

// The position of sub in text, or 0. Forward: the first occurrence beginning at or after start
// (0 when start is below 1 or beyond the text). Backward: as ReversePos. Without case
// sensitivity letter case is ignored and the position is still that of the text as given.
int64_t FindTextPos(std::string_view sub, std::string_view text, bool caseSensitive, int64_t start,
                    bool forward);

// The highest position not above start (0: the end of the text) at which the whole of sub
// begins; 0 when there is none.
int64_t ReversePos(std::string_view text, std::string_view sub, int64_t start);

// From position on, finds the next "$" (position := its position, 0 when there is none) and the
// next "$" after it; when both exist, name := the text between them and the answer is true,
// otherwise name is empty and the answer false.
bool NextDollarName(std::string_view text, std::string& name, int64_t& position);

// How often the byte c occurs in text.
size_t CountChar(std::string_view text, char c);

}  // namespace utils
