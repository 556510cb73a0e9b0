#include "engine/features/state_file_format.h"

namespace engine::state_file {

std::vector<std::string> SplitLines(std::string_view content) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  std::vector<std::string> lines;
  while (!content.empty()) {
    const size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
  }
  return lines;
}

size_t ListGroupsEnd(const std::vector<std::string>& lines) {
  int ends = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == kGroupEnd && ++ends == kListGroups) return i + 1;
  return std::string::npos;
}

}  // namespace engine::state_file
