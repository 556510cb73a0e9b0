/*
 * Text helpers for command fields: splitting a text at a separator, and reading the truth value
 * before a bar.
 */
#include "engine/support/field_split.h"

#include "utils/truth_values.h"

namespace engine {

void SplitAtSeparator(std::string_view text, std::string& left, std::string& right,
                      std::string_view separator) {
  // An empty separator counts as not found: the whole text goes left, and right is cleared.
  const size_t at = separator.empty() ? std::string_view::npos : text.find(separator);
  if (at == std::string_view::npos) {
    left.assign(text);
    right.clear();
    return;
  }
  left.assign(text.substr(0, at));
  right.assign(text.substr(at + separator.size()));
}

bool BooleanBeforeBar(std::string_view text) {
  return utils::TextToBoolStrict(text.substr(0, text.find('|')));
}

}  // namespace engine
