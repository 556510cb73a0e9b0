#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace utils {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text as a reader that skips one leading byte order mark reads it back: a text that starts
// with one gets another in front. For every writer of a file such a reader takes.
std::string WithLeadingMarkKept(std::string text);

// Reads a text line by line. A line ends with LF, CR LF or a lone CR; the end of the text ends
// the last line, so a final line break adds no empty line. A leading UTF-8 byte order mark is
// skipped.
class LineReader {
 public:
  explicit LineReader(std::string text);

  // A reader over the whole content of a file; IoError when it cannot be opened or read.
  static LineReader FromFile(const std::string& path);

  bool AtEnd() const { return pos_ >= text_.size(); }

  // The next line without its line break; an empty text at the end.
  std::string ReadLine();

 private:
  std::string text_;
  size_t pos_ = 0;
};

}  // namespace utils
