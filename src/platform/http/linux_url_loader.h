#pragma once

#include "platform/http/url_loader.h"

namespace platform {

// libcurl with the proxy environment variables and the system's certificate store.
class LinuxUrlLoader : public UrlLoader {
 public:
  int Load(const std::string& url, HttpBodySink& sink, std::chrono::seconds timeout) override;
};

}  // namespace platform
