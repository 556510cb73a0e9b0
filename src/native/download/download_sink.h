#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/http/http_transfer.h"
#include "utils/errors.h"
#include "utils/unique_fd.h"

// Writes a response body into the target file as it arrives.
namespace native {

// A response whose status the download does not accept; its body is never written.
class HttpStatusError : public platform::HttpError {
 public:
  explicit HttpStatusError(int status);
};

// A resumed answer whose repeated bytes differ from the partial file, or that ends before the
// partial file does: the partial file is of another version and must not be continued.
class PartialFileMismatch : public utils::RuntimeError {
 public:
  PartialFileMismatch();
};

class DownloadSink : public platform::HttpBodySink {
 public:
  // Called after each piece of the body was written: the response's announced length (0 when
  // unknown) and the body bytes received so far.
  using DataEvent = std::function<void(std::int64_t contentLength, std::int64_t position)>;
  // Called while the transfer runs; raises to end it.
  using PollEvent = std::function<void()>;

  // A fresh download: the target is created (emptied when it exists) once a 200 answer arrives,
  // or any 2xx answer when anySuccess; nothing is touched for another status.
  static DownloadSink Fresh(std::string target, bool anySuccess);
  // A resumed download into the open partial file of partialSize bytes, asking for the body from
  // byte start on. A 206 answer must start exactly there, and its bytes up to the partial end
  // must equal those in the file (else PartialFileMismatch, with the file untouched); a 200
  // answer rewrites the file from its first byte.
  static DownloadSink Resumed(utils::UniqueFd file, std::int64_t start, std::int64_t partialSize);

  void OnData(DataEvent event) { onData_ = std::move(event); }
  void OnPoll(PollEvent event) { onPoll_ = std::move(event); }

  // Where in the file the body's first byte went.
  std::int64_t BodyOffset() const { return bodyOffset_; }

  // After a complete transfer: cuts the file at its written end and closes it. Raises
  // PartialFileMismatch when a resumed answer ended before the partial file did.
  void Finish();

  void Begin(const platform::HttpResponseHead& head) override;
  void Write(const char* data, std::size_t size) override;
  void Poll() override;

 private:
  DownloadSink() = default;
  void OpenFreshTarget();
  // The body's next bytes that the file holds already: compared, not written.
  void CompareWithFile(const char* data, std::size_t size);
  void WriteToFile(const char* data, std::size_t size);
  std::int64_t FilePosition() const { return bodyOffset_ + received_; }

  std::string target_;  // fresh downloads: created at Begin
  bool anySuccess_ = false;
  bool resumed_ = false;
  utils::UniqueFd file_;
  std::int64_t requestedStart_ = 0;
  std::int64_t partialSize_ = 0;
  std::int64_t repeatedEnd_ = 0;  // the answer repeats the file's bytes up to here
  std::int64_t bodyOffset_ = 0;
  std::int64_t received_ = 0;  // body bytes compared or written
  std::int64_t contentLength_ = 0;
  DataEvent onData_;
  PollEvent onPoll_;
};

}  // namespace native
