/*
 * Takes in an HTTP response through the sink callbacks Begin, Write and Poll; the caller calls
 * Finish after a complete transfer. Begin checks the status and settles where in the file the body
 * starts, and a fresh download creates its target only at that point. Write splits each piece into
 * bytes the partial file already holds, which are compared, and new bytes, which are written at
 * their offset. Both kinds advance received_, so FilePosition (bodyOffset_ + received_) is the one
 * cursor that CompareWithFile, WriteToFile and Finish share.
 */
#include "native/download/download_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "native/download/http_numbers.h"

namespace native {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

// The first byte position of a "Content-Range: bytes first-last/length" header; -1 if none.
std::int64_t RangeStart(const std::string& contentRange) {
  const std::string prefix = "bytes ";
  if (contentRange.compare(0, prefix.size(), prefix) != 0) return -1;
  std::int64_t first = -1;
  const char* begin = contentRange.data() + prefix.size();
  const char* end = contentRange.data() + contentRange.size();
  const auto [next, error] = std::from_chars(begin, end, first);
  if (error != std::errc() || next == end || *next != '-') return -1;
  return first;
}

}  // namespace

HttpStatusError::HttpStatusError(int status)
    : platform::HttpError("The server answered with status " + std::to_string(status)) {}

PartialFileMismatch::PartialFileMismatch()
    : utils::RuntimeError("The partial file does not match the file on the server") {}

DownloadSink DownloadSink::Fresh(std::string target, bool anySuccess) {
  DownloadSink sink;
  sink.target_ = std::move(target);
  sink.anySuccess_ = anySuccess;
  return sink;
}

DownloadSink DownloadSink::Resumed(utils::UniqueFd file, std::int64_t start,
                                   std::int64_t partialSize) {
  DownloadSink sink;
  sink.resumed_ = true;
  sink.file_ = std::move(file);
  sink.requestedStart_ = start;
  sink.partialSize_ = partialSize;
  return sink;
}

void DownloadSink::Begin(const platform::HttpResponseHead& head) {
  // A missing or unreadable length counts as 0, which DataEvent reads as unknown.
  contentLength_ = ParseContentLength(head.Header("content-length")).value_or(0);
  if (resumed_) {
    if (head.status == 200) {
      // repeatedEnd_ stays 0 here, so nothing is compared, and Finish cuts any old bytes beyond
      // the new end.
      bodyOffset_ = 0;  // the whole file came back: rewrite it from its start
    } else if (head.status == 206) {
      if (RangeStart(head.Header("content-range")) != requestedStart_)
        throw platform::HttpError("The server sent a range that was not asked for");
      // Example: start 1000 with a partial file of 1500 bytes: the first 500 body bytes are
      // compared with the file and the rest are written from offset 1500 on.
      bodyOffset_ = requestedStart_;
      // From byte 0 on the answer replaces every old byte; otherwise the old bytes before the
      // start stay, and the repeated ones show whether they belong to the same file.
      repeatedEnd_ = requestedStart_ > 0 ? partialSize_ : 0;
    } else {
      throw HttpStatusError(head.status);
    }
    return;
  }
  // Checked before OpenFreshTarget, so a rejected status leaves an existing target as it was.
  if (head.status != 200 && !(anySuccess_ && head.IsSuccess())) throw HttpStatusError(head.status);
  OpenFreshTarget();
}

void DownloadSink::OpenFreshTarget() {
  // Non-blocking, so that a named pipe nobody reads fails instead of hanging the worker.
  file_.Reset(::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!file_.valid()) throw utils::IoError("Cannot create \"" + target_ + "\": " + ErrnoText());
}

void DownloadSink::Write(const char* data, std::size_t size) {
  std::size_t repeated = 0;
  // Example: FilePosition 1200, repeatedEnd_ 1500 and a piece of 400 bytes: 300 are compared and
  // 100 are written at 1500.
  if (FilePosition() < repeatedEnd_)
    repeated = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(size), repeatedEnd_ - FilePosition()));
  CompareWithFile(data, repeated);
  WriteToFile(data + repeated, size - repeated);
  if (onData_) onData_(contentLength_, received_);
}

void DownloadSink::CompareWithFile(const char* data, std::size_t size) {
  std::array<char, 16384> held;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(file_.get(), held.data(), std::min(held.size(), size - done), FilePosition());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw utils::IoError("Cannot read the partial file: " + ErrnoText());
    // A read of 0 bytes means the file ended before repeatedEnd_, which counts as a mismatch too.
    if (n == 0 || std::memcmp(held.data(), data + done, static_cast<std::size_t>(n)) != 0)
      throw PartialFileMismatch();
    done += static_cast<std::size_t>(n);
    // Advancing received_ after each chunk moves FilePosition, so the next pread reads the bytes
    // that follow.
    received_ += n;
  }
}

void DownloadSink::WriteToFile(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(file_.get(), data + done, size - done, FilePosition());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw utils::IoError("Cannot write the downloaded file: " + ErrnoText());
    }
    done += static_cast<std::size_t>(n);
    received_ += n;
  }
}

void DownloadSink::Poll() {
  if (onPoll_) onPoll_();
}

void DownloadSink::Finish() {
  // This check comes before the cut, so a short resumed answer leaves the partial file at its old
  // length.
  if (FilePosition() < repeatedEnd_) throw PartialFileMismatch();
  // A shorter answer than the old file must not leave the old file's tail behind.
  if (resumed_ && ::ftruncate(file_.get(), FilePosition()) != 0)
    throw utils::IoError("Cannot cut the downloaded file: " + ErrnoText());
  if (!file_.Close()) throw utils::IoError("Cannot close the downloaded file: " + ErrnoText());
}

}  // namespace native
