#pragma once

#include <string>

#include "platform/service_slot.h"

namespace utils {

// Opens a URL in the default browser or a document in its default application, without
// waiting for either. True when the opener could be started for it.
class Opener {
 public:
  virtual ~Opener() = default;
  virtual bool OpenUrl(const std::string& url) = 0;
  virtual bool OpenDocument(const std::string& path) = 0;
};

// The opener in use: xdg-open through the process runner, unless a test installed another.
Opener& GetOpener();
using ScopedOpener = platform::ServiceSlot<Opener>::Scoped;

}  // namespace utils
