#include "native/download/web_form.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "native/download/download_sink.h"
#include "native/download/http_numbers.h"
#include "native/download/progress_text.h"
#include "native/download/url_text.h"
#include "platform/http/http_transfer.h"
#include "platform/http/url_loader.h"
#include "utils/file_ops.h"
#include "utils/unique_fd.h"

namespace native {
namespace {

// A resume goes back this far before the end of the partial file, in case its tail is damaged.
constexpr std::int64_t kResumeBackOff = 10240;

std::mutex runningFormMutex;
std::shared_ptr<TqonWebForm> runningForm;

// Takes no body; only lets a stop request end the request.
class PollOnlySink : public platform::HttpBodySink {
 public:
  explicit PollOnlySink(std::function<void()> poll) : poll_(std::move(poll)) {}
  void Begin(const platform::HttpResponseHead&) override {}
  void Write(const char*, std::size_t) override {}
  void Poll() override { poll_(); }

 private:
  std::function<void()> poll_;
};

// The announced size of a successful probe (0: unknown; the last header wins). A value that is
// not a number fails the item. An error page's length says nothing about the file.
std::int64_t AnnouncedSize(const platform::HttpResponseHead& probe) {
  std::int64_t size = 0;
  if (!probe.IsSuccess()) return 0;
  for (const std::string& value : probe.Headers("content-length")) {
    const auto parsed = ParseContentLength(value);
    if (!parsed) throw utils::RuntimeError("\"" + value + "\" is not a valid Content-Length");
    size = *parsed;
  }
  return size;
}

// What the resumed request sends as If-Range, so that a file changed on the server since the
// partial download is sent whole instead of being spliced onto the old part.
std::string ResumeValidator(const platform::HttpResponseHead& probe) {
  if (!probe.IsSuccess()) return "";
  const std::string etag = probe.Header("etag");
  if (!etag.empty() && etag.rfind("W/", 0) != 0) return etag;  // weak tags cannot be used here
  return probe.Header("last-modified");
}

platform::HttpRequest RequestFor(const std::string& url, std::chrono::seconds stallTimeout) {
  platform::HttpRequest request;
  request.url = url;
  request.idleTimeout = stallTimeout;
  return request;
}

std::int64_t FileSize(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    throw utils::IoError(std::string("Cannot read the partial file: ") + std::strerror(errno));
  return info.st_size;
}

}  // namespace

void TqonWebForm::FormCreate() {
  FTotalSize = 0;
  FDone = false;
}

void TqonWebForm::AddDownloadItem(const std::string& url, const std::string& target) {
  FItems.emplace_back(url, target);
}

bool TqonWebForm::WebDownload(const std::string& url, const std::string& target,
                              const std::string& p1, const std::string& p2, const std::string& p3,
                              const std::string& p4, bool resume, DownloadCallback& callback) {
  bool result = false;
  progressCallback_ = &callback;
  AddDownloadItem(EncodeBlanks(url), target);
  try {
    result = DownloadItem(FItems.size() - 1, resume, p1, p2, p3, p4);
  } catch (...) {
    result = false;
  }
  FDone = true;
  progressCallback_ = nullptr;
  return result;
}

bool TqonWebForm::DownloadItem(std::size_t index, bool resume, const std::string& p1,
                               const std::string& p2, const std::string& p3,
                               const std::string& p4) {
  lastError_.clear();
  const auto [url, target] = FItems.at(index);
  platform::HttpResponseHead probe;
  try {
    if (progressCallback_) progressCallback_->ItemStarted(UrlForDisplay(url));
    PollOnlySink pollOnly([this] { CheckStop(); });
    platform::HttpRequest head = RequestFor(url, stallTimeout_);
    head.headOnly = true;
    try {
      probe = platform::PerformHttp(head, &pollOnly);
    } catch (const platform::HttpError&) {
      return DownloadWithPlatformLoader(url, target);
    }
  } catch (...) {
    return Failed();
  }

  bool resuming = false;
  try {
    FTotalSize = AnnouncedSize(probe);
    FResumeFrom = 0;
    platform::HttpRequest get = RequestFor(url, stallTimeout_);
    const auto attach = [this](DownloadSink& sink) {
      sink.OnData([this, &sink](std::int64_t length, std::int64_t position) {
        FResumeFrom = sink.BodyOffset();
        OnDownloadProgress(length, position);
      });
      sink.OnPoll([this] { CheckStop(); });
    };
    if (resume && utils::FileExistsEx(target, true)) {
      utils::UniqueFd file(::open(target.c_str(), O_RDWR | O_CLOEXEC));
      if (!file.valid())
        throw utils::IoError("Cannot open \"" + target + "\": " + std::strerror(errno));
      resuming = true;
      const std::int64_t partialSize = FileSize(file.get());
      const std::int64_t start = std::max<std::int64_t>(0, partialSize - kResumeBackOff);
      // An unknown size asks for everything from start on ("bytes=N-").
      get.headers.push_back("Range: bytes=" + std::to_string(start) + "-" +
                            (FTotalSize != 0 ? std::to_string(FTotalSize) : ""));
      // Guards only against a change between the probe and this request; whether the partial
      // file belongs to this version is told by the bytes the answer repeats (DownloadSink).
      if (const std::string validator = ResumeValidator(probe); !validator.empty())
        get.headers.push_back("If-Range: " + validator);
      FResumeFrom = start;
      DownloadSink sink = DownloadSink::Resumed(std::move(file), start, partialSize);
      attach(sink);
      platform::PerformHttp(get, &sink);
      sink.Finish();
    } else {
      DownloadSink sink = DownloadSink::Fresh(target, false);
      attach(sink);
      platform::PerformHttp(get, &sink);
      sink.Finish();
    }
    return true;
  } catch (const DownloadAborted&) {
    return Failed();  // no fresh retry: it would empty the partial file that a later run resumes
  } catch (...) {
    if (resuming) return DownloadItem(index, false, p1, p2, p3, p4);
    return Failed();
  }
}

bool TqonWebForm::DownloadWithPlatformLoader(const std::string& url, const std::string& target) {
  try {
    DownloadSink sink = DownloadSink::Fresh(target, true);
    sink.OnPoll([this] { CheckStop(); });
    const int status = platform::GetUrlLoader().Load(url, sink, stallTimeout_);
    if (status < 200 || status > 299) throw HttpStatusError(status);
    sink.Finish();
    return true;
  } catch (...) {
    return Failed();
  }
}

bool TqonWebForm::Failed() {
  try {
    throw;
  } catch (const std::exception& error) {
    lastError_ = error.what();
  } catch (...) {
    lastError_ = "The download failed for an unknown reason";
  }
  return false;
}

void TqonWebForm::OnDownloadProgress(std::int64_t /*contentLength*/, std::int64_t currentPosition) {
  BytesReceived = FResumeFrom + currentPosition;
  BytesTotal = FTotalSize;
  const DownloadProgressStep step = DownloadProgressFor(BytesReceived, BytesTotal, LastPercent);
  if (progressCallback_ && !progressCallback_->Progress(step.percent, step.text))
    throw DownloadAborted();
  LastPercent = step.percent;
}

void TqonWebForm::CheckStop() {
  if (progressCallback_ && progressCallback_->StopRequested()) throw DownloadAborted();
}

std::shared_ptr<TqonWebForm> WebForm() {
  std::lock_guard lock(runningFormMutex);
  return runningForm;
}

std::shared_ptr<TqonWebForm> CreateWebForm() {
  auto form = std::make_shared<TqonWebForm>();
  std::lock_guard lock(runningFormMutex);
  runningForm = form;
  return form;
}

void FreeWebForm() {
  std::lock_guard lock(runningFormMutex);
  runningForm.reset();
}

bool WebDownload(const std::string& url, const std::string& target, const std::string& p1,
                 const std::string& p2, const std::string& p3, const std::string& p4, bool resume,
                 DownloadCallback& callback) {
  const std::shared_ptr<TqonWebForm> form = WebForm();
  if (!form) throw utils::RuntimeError("No download session is open");
  return form->WebDownload(url, target, p1, p2, p3, p4, resume, callback);
}

}  // namespace native
