#pragma once

#include <chrono>
#include <string>

#include "platform/http/http_transfer.h"
#include "platform/service_slot.h"

// The platform's own URL loading: one synchronous GET as the system's URL-loading service
// performs it (system proxy settings, the caller's time-out).
namespace platform {

class UrlLoader {
 public:
  virtual ~UrlLoader() = default;
  // Streams the body of the final response into sink when that response is 2xx, and answers
  // its status once the body arrived whole. Raises HttpError when the request fails, also when
  // it cannot connect, or no data arrives, within timeout.
  virtual int Load(const std::string& url, HttpBodySink& sink, std::chrono::seconds timeout) = 0;
};

// The loader in use: the real one unless a test installed another.
UrlLoader& GetUrlLoader();

// Installs a loader for the lifetime of the object, then restores the previous one (tests).
using ScopedUrlLoader = ServiceSlot<UrlLoader>::Scoped;

}  // namespace platform
