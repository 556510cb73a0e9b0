/*
 * Thin forms of the bounded "#NAME#" expansion: one returns a string, one changes a string in
 * place, one works on a fixed C buffer.
 */
#include "engine/variables/hash_names.h"

#include <algorithm>
#include <cstring>

#include "engine/variables/compiler_variables.h"

namespace engine {

std::string ReplaceHashNames(std::string_view text, const std::vector<std::string>& pairs) {
  return ExpandCompilerVariablesWith(text, pairs);
}

void ReplaceHashNamesInPlace(std::string& text, const std::vector<std::string>& pairs) {
  text = ReplaceHashNames(text, pairs);
}

void ReplaceHashNamesInBuffer(char* buffer, size_t capacity,
                              const std::vector<std::string>& pairs) {
  if (buffer == nullptr || capacity == 0) return;
  const std::string result =
      ReplaceHashNames(std::string_view(buffer, ::strnlen(buffer, capacity)), pairs);
  // A longer result is cut: with capacity 8 and a 12-byte result, 7 bytes and the terminator
  // remain, which may split a multi-byte character.
  const size_t length = std::min(result.size(), capacity - 1);
  std::memcpy(buffer, result.data(), length);
  buffer[length] = '\0';
}

}  // namespace engine
