/*
 * Reads a file's bytes once into a LineReader, which walks them with one offset, starting past a
 * leading byte order mark, line by line.
 */
#include "utils/line_reader.h"

#include <string_view>

#include "utils/file_ops.h"

namespace utils {

std::string WithLeadingMarkKept(std::string text) {
  if (text.starts_with(kByteOrderMark)) text.insert(0, kByteOrderMark);
  return text;
}

LineReader::LineReader(std::string text) : text_(std::move(text)) {
  if (std::string_view(text_).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    pos_ = kByteOrderMark.size();
  }
}

LineReader LineReader::FromFile(const std::string& path) { return LineReader(ReadFileBytes(path)); }

std::string LineReader::ReadLine() {
  if (AtEnd()) return {};
  const size_t end = text_.find_first_of("\r\n", pos_);
  if (end == std::string::npos) {
    std::string line = text_.substr(pos_);
    pos_ = text_.size();
    return line;
  }
  std::string line = text_.substr(pos_, end - pos_);
  pos_ = end + 1;
  // A CR directly followed by LF is one ending, so "a\r\nb" gives "a" and "b" with no empty line
  // between them.
  if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return line;
}

}  // namespace utils
