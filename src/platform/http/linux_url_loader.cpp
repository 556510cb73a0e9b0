#include "platform/http/linux_url_loader.h"

namespace platform {
namespace {

// Hands the body on only for a 2xx answer; an error page never reaches the caller's file.
class SuccessOnlySink : public HttpBodySink {
 public:
  explicit SuccessOnlySink(HttpBodySink& target) : target_(target) {}
  void Begin(const HttpResponseHead& head) override {
    success_ = head.IsSuccess();
    if (success_) target_.Begin(head);
  }
  void Write(const char* data, std::size_t size) override {
    if (success_) target_.Write(data, size);
  }
  void Poll() override { target_.Poll(); }

 private:
  HttpBodySink& target_;
  bool success_ = false;
};

}  // namespace

int LinuxUrlLoader::Load(const std::string& url, HttpBodySink& sink, std::chrono::seconds timeout) {
  HttpRequest request;
  request.url = url;
  request.idleTimeout = timeout;
  request.useSystemProxy = true;
  SuccessOnlySink filter(sink);
  return PerformHttp(request, &filter).status;
}

}  // namespace platform
