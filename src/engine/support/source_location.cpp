/*
 * Splits a "file*line" location at its first '*', answering empty or 0 instead of failing.
 */
#include "engine/support/source_location.h"

#include <charconv>

#include "utils/path_text.h"

namespace engine {

std::string SourceFileOfLocation(std::string_view location, bool wholePath) {
  const size_t star = location.find('*');
  if (star == std::string_view::npos) return {};
  std::string file(location.substr(0, star));
  // For example, "dir/setup.txt*12" gives "dir/setup.txt" with wholePath, and "setup" without it.
  return wholePath ? file : utils::NameWithoutExtension(utils::FileNameOf(file));
}

int SourceLineOfLocation(std::string_view location) {
  const size_t star = location.find('*');
  if (star == std::string_view::npos) return 0;
  std::string_view digits = location.substr(star + 1);
  // A leading '+' is accepted, so "a*+7" gives 7. "a*-3" gives -3, while "a*7x", "a*" or an
  // out-of-range number give 0.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  int line = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), line);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return 0;
  return line;
}

}  // namespace engine
