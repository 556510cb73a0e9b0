#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Build-time references "#NAME#" replaced from a pairs list (name, value, name, value, ...),
// names ignoring case, again while the text changes (bounded for values that refer to
// themselves); unknown references stay.
namespace engine {

std::string ReplaceHashNames(std::string_view text, const std::vector<std::string>& pairs);

// The text replaced by its result.
void ReplaceHashNamesInPlace(std::string& text, const std::vector<std::string>& pairs);

// The same on a zero-terminated buffer of capacity bytes (terminator included): the result is
// copied back, cut to capacity - 1 bytes, and terminated. Nothing happens for a null buffer or a
// capacity of 0.
void ReplaceHashNamesInBuffer(char* buffer, size_t capacity, const std::vector<std::string>& pairs);

}  // namespace engine
