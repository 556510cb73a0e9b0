/*
 * Finds the complete lines of the undo log files: CountLogLines measures a file's lines and where
 * they end, SplitLogLines splits text already in memory, and ForwardLogLines and ReverseLogLines
 * walk a file a chunk at a time in either direction. Every read uses pread at an explicit offset,
 * so the descriptor's file position is neither used nor moved. The line limit bounds each
 * streaming reader's buffer to about one line plus one chunk.
 */
#include "native/install/undo_log_lines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "utils/errors.h"

namespace native {
namespace {

// Size of each read; ForwardLogLines grows its buffer by this much and ReverseLogLines steps back
// this far per block.
constexpr size_t kChunk = 64 * 1024;

// Repeats the pread when a signal interrupts it; answers the bytes read, 0 at the end of the file,
// or -1 with errno set for any other failure.
ssize_t ReadAt(int fd, char* data, size_t size, std::int64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, data, size, offset);
    if (n >= 0 || errno != EINTR) return n;
  }
}

[[noreturn]] void ThrowReadError(const std::string& name) {
  throw utils::IoError("Cannot read the undo log " + name + ": " + std::strerror(errno));
}

}  // namespace

std::string LongLogLineMessage(const std::string& name) {
  return "The undo log " + name + " is damaged: a line is longer than " +
         std::to_string(kMaxUndoLogLine) + " bytes.";
}

bool CountLogLines(int fd, LogLineCount& count, std::uint64_t stopAt) {
  std::vector<char> buffer(kChunk);
  std::int64_t offset = 0;
  bool afterCr = false;  // the byte before was a CR that ended a line
  count = LogLineCount{};
  for (;;) {
    const ssize_t n = ReadAt(fd, buffer.data(), buffer.size(), offset);
    if (n < 0) return false;
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[static_cast<size_t>(i)];
      if (c == '\n' && afterCr) {  // the second half of a CR LF
        afterCr = false;
        count.cut = offset + i + 1;
        continue;
      }
      afterCr = false;
      if (c != '\n' && c != '\r') continue;
      if (count.lines == stopAt) return true;
      ++count.lines;
      count.cut = offset + i + 1;
      afterCr = c == '\r';
    }
    offset += n;
  }
  count.size = offset;
  return true;
}

std::vector<std::string> SplitLogLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) break;  // a last line without its end was cut short
    lines.emplace_back(bytes.substr(at, end - at));
    at = end + 1;
    // A CR directly followed by LF is one line end; skipping the LF keeps it from yielding an
    // empty line.
    if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

bool ForwardLogLines::Next(std::string& line) {
  for (;;) {
    const size_t end = buffer_.find_first_of("\r\n", pos_);
    // A CR at the end of what was read may be the first half of a CR LF.
    const bool whole =
        end != std::string::npos && (buffer_[end] == '\n' || end + 1 < buffer_.size() || atEnd_);
    if (whole) {
      if (end - pos_ > kMaxUndoLogLine) throw utils::RuntimeError(LongLogLineMessage(name_));
      line.assign(buffer_, pos_, end - pos_);
      pos_ = end + 1;
      if (buffer_[end] == '\r' && pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
      return true;
    }
    if (atEnd_) return false;  // what is left is a line cut short
    // The unterminated rest must fit the bound before more is read, so the buffer never grows past
    // one chunk beyond it.
    if (buffer_.size() - pos_ > kMaxUndoLogLine)
      throw utils::RuntimeError(LongLogLineMessage(name_));
    buffer_.erase(0, pos_);
    pos_ = 0;
    const size_t kept = buffer_.size();
    buffer_.resize(kept + kChunk);
    const ssize_t n = ReadAt(fd_, buffer_.data() + kept, kChunk, offset_);
    if (n < 0) ThrowReadError(name_);
    buffer_.resize(kept + static_cast<size_t>(n));
    offset_ += n;
    atEnd_ = n == 0;
  }
}

ReverseLogLines::ReverseLogLines(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  struct stat info {};
  // A failed fstat gives an empty reader. Dropping the final line end, e.g. a 6-byte file ending
  // in CR LF gives end_ 4, keeps the first Next from answering an empty line after it.
  end_ = ::fstat(fd, &info) == 0 ? info.st_size : 0;
  // The last line end closes the last line; it starts none.
  char last[2] = {};
  const size_t tail = static_cast<size_t>(std::min<std::int64_t>(end_, 2));
  if (tail > 0 && ReadAt(fd_, last, tail, end_ - static_cast<std::int64_t>(tail)) ==
                      static_cast<ssize_t>(tail)) {
    const char final = last[tail - 1];
    if (final == '\n' || final == '\r') --end_;
    if (final == '\n' && tail == 2 && last[0] == '\r') --end_;
  }
  start_ = end_;
}

// Rereads everything not yet given out plus up to one chunk before it, replacing the buffer, so
// buffer_ always holds the bytes from start_ to end_.
void ReverseLogLines::ReadBlockBefore() {
  const std::int64_t start = std::max<std::int64_t>(0, start_ - static_cast<std::int64_t>(kChunk));
  std::string block(static_cast<size_t>(end_ - start), '\0');
  if (ReadAt(fd_, block.data(), block.size(), start) != static_cast<ssize_t>(block.size()))
    ThrowReadError(name_);
  buffer_.swap(block);
  start_ = start;
}

void ReverseLogLines::Next(std::string& line) {
  for (;;) {
    const size_t unread = static_cast<size_t>(end_ - start_);
    const size_t at = unread == 0 ? std::string::npos : buffer_.find_last_of("\r\n", unread - 1);
    // An LF at the buffer's first byte may be the second half of a CR LF: read further back.
    const bool found = at != std::string::npos && (at > 0 || start_ == 0);
    if (found || start_ == 0) {
      const size_t from = found ? at + 1 : 0;
      if (unread - from > kMaxUndoLogLine) throw utils::RuntimeError(LongLogLineMessage(name_));
      line.assign(buffer_, from, unread - from);
      lineStart_ = start_ + static_cast<std::int64_t>(from);
      // end_ moves onto the line end, one byte further back for CR LF. Example "x\r\ny" from start
      // 0: line "y", LineStart 3, end_ 1; the next call gives "x" with end_ 0.
      end_ = found ? start_ + static_cast<std::int64_t>(at) : start_;
      if (found && buffer_[at] == '\n' && at > 0 && buffer_[at - 1] == '\r') --end_;
      return;
    }
    // A line at the bound may sit behind an LF held back at the buffer's first byte, hence the one
    // extra byte allowed before reading further back.
    if (unread > kMaxUndoLogLine + 1) throw utils::RuntimeError(LongLogLineMessage(name_));
    ReadBlockBefore();
  }
}

}  // namespace native
