#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of the undo logs. A line ends with LF, CR LF or a lone CR, as the setup database
// reads them (a log copied through an editor may come back with other line ends than the writer's
// LF). A last line without its end was cut short by a killed write and does not count. A line
// longer than kMaxUndoLogLine (far beyond any path) is damage: the readers refuse it rather than
// holding a file's worth of one line.
namespace native {

inline constexpr size_t kMaxUndoLogLine = 64 * 1024;

struct LogLineCount {
  std::uint64_t lines = 0;  // complete lines
  std::int64_t size = 0;    // bytes read
  std::int64_t cut = 0;     // offset after the last line end counted
};

// Counts the complete lines of the file; with stopAt, stops after that many and tells where
// (after its whole line end). False when the file cannot be read.
bool CountLogLines(int fd, LogLineCount& count, std::uint64_t stopAt = UINT64_MAX);

// The complete lines of a text.
std::vector<std::string> SplitLogLines(std::string_view bytes);

// Reads a log's complete lines from the first; a line over the bound raises RuntimeError.
class ForwardLogLines {
 public:
  ForwardLogLines(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  // The next line into `line` (its storage reused); false after the last complete line.
  bool Next(std::string& line);

 private:
  int fd_;
  std::string name_;
  std::string buffer_;
  size_t pos_ = 0;
  std::int64_t offset_ = 0;  // of the end of the buffer in the file
  bool atEnd_ = false;
};

// Reads a log's lines from the last to the first, a block at a time; the caller asks only as
// often as the file has lines. A line over the bound raises RuntimeError.
class ReverseLogLines {
 public:
  ReverseLogLines(int fd, std::string name);
  void Next(std::string& line);
  // Where the line Next gave last begins: cutting the file there leaves the lines before it.
  std::int64_t LineStart() const { return lineStart_; }

 private:
  void ReadBlockBefore();

  int fd_;
  std::string name_;
  std::string buffer_;      // the file's bytes from start_ on
  std::int64_t start_ = 0;  // of the buffer in the file
  std::int64_t end_ = 0;    // of the part not read yet
  std::int64_t lineStart_ = 0;
};

// The short message of a line over the bound.
std::string LongLogLineMessage(const std::string& name);

}  // namespace native
