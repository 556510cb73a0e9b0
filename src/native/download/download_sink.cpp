#include "native/download/download_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "native/download/http_numbers.h"
#include "utils/errors.h"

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

DownloadSink DownloadSink::Fresh(std::string target, bool anySuccess) {
  DownloadSink sink;
  sink.target_ = std::move(target);
  sink.anySuccess_ = anySuccess;
  return sink;
}

DownloadSink DownloadSink::Resumed(utils::UniqueFd file, std::int64_t start) {
  DownloadSink sink;
  sink.resumed_ = true;
  sink.file_ = std::move(file);
  sink.requestedStart_ = start;
  return sink;
}

void DownloadSink::Begin(const platform::HttpResponseHead& head) {
  contentLength_ = ParseContentLength(head.Header("content-length")).value_or(0);
  if (resumed_) {
    if (head.status == 200) {
      bodyOffset_ = 0;  // the whole file came back: rewrite it from its start
    } else if (head.status == 206) {
      if (RangeStart(head.Header("content-range")) != requestedStart_)
        throw platform::HttpError("The server sent a range that was not asked for");
      bodyOffset_ = requestedStart_;
    } else {
      throw HttpStatusError(head.status);
    }
    return;
  }
  if (head.status != 200 && !(anySuccess_ && head.IsSuccess())) throw HttpStatusError(head.status);
  OpenFreshTarget();
}

void DownloadSink::OpenFreshTarget() {
  // Non-blocking, so that a named pipe nobody reads fails instead of hanging the worker.
  file_.Reset(::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!file_.valid()) throw utils::IoError("Cannot create \"" + target_ + "\": " + ErrnoText());
}

void DownloadSink::Write(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(file_.get(), data + done, size - done, bodyOffset_ + written_);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw utils::IoError("Cannot write the downloaded file: " + ErrnoText());
    }
    done += static_cast<std::size_t>(n);
    written_ += n;
  }
  if (onData_) onData_(contentLength_, written_);
}

void DownloadSink::Poll() {
  if (onPoll_) onPoll_();
}

void DownloadSink::Finish() {
  // A shorter answer than the old file must not leave the old file's tail behind.
  if (resumed_ && ::ftruncate(file_.get(), bodyOffset_ + written_) != 0)
    throw utils::IoError("Cannot cut the downloaded file: " + ErrnoText());
  if (!file_.Close()) throw utils::IoError("Cannot close the downloaded file: " + ErrnoText());
}

}  // namespace native
