#pragma once

#include <string>

#include "platform/http/http_transfer.h"
#include "platform/service_slot.h"

// The platform's own URL loading: one synchronous GET as the system's URL-loading service
// performs it (system proxy settings, a 30-second idle time-out).
namespace platform {

class UrlLoader {
 public:
  virtual ~UrlLoader() = default;
  // Streams the body of the final response into sink. True when that response is 2xx and its
  // body arrived whole; false for any other status. Raises HttpError when the request fails.
  virtual bool Load(const std::string& url, HttpBodySink& sink) = 0;
};

// The loader in use: the real one unless a test installed another.
UrlLoader& GetUrlLoader();

// Installs a loader for the lifetime of the object, then restores the previous one (tests).
using ScopedUrlLoader = ServiceSlot<UrlLoader>::Scoped;

}  // namespace platform
