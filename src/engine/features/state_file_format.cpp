/*
 * Splits a state file's content into lines for the reader and appends lines for the writer, so
 * that both sides agree on line ends.
 */
#include "engine/features/state_file_format.h"

#include "utils/errors.h"
#include "utils/line_reader.h"

namespace engine::state_file {

StateLines::StateLines(std::string_view content) : content_(content) {
  if (content_.starts_with(utils::kByteOrderMark)) at_ = utils::kByteOrderMark.size();
}

bool StateLines::Next(std::string_view& line) {
  if (at_ >= content_.size()) return false;
  const size_t end = content_.find('\n', at_);
  line = content_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
  // Only a line ended by LF loses a CR before it: "a\r\nb" yields "a" then "b", but a last line
  // "b\r" without an LF keeps its CR.
  if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
  at_ = end == std::string_view::npos ? content_.size() : end + 1;
  return true;
}

void AddLine(std::string& out, std::string_view line) {
  if (line.ends_with('\r'))
    throw utils::RuntimeError("A state file line may not end with a carriage return: \"" +
                              std::string(line.substr(0, 80)) + "\"");
  out += line;
  out += '\n';
}

}  // namespace engine::state_file
