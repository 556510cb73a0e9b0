#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/service_slot.h"

// Running AppleScript source.
namespace platform {

class AppleScript {
 public:
  virtual ~AppleScript() = default;
  // Runs the script. Nothing when it produced no result descriptor (it failed); otherwise the
  // descriptor's string value, empty when it has no text form. May raise on any failure.
  virtual std::optional<std::string> Execute() = 0;
};

class AppleScriptHost {
 public:
  virtual ~AppleScriptHost() = default;
  // The script made from the source; nullptr when none can be made.
  virtual std::unique_ptr<AppleScript> Create(const std::string& source) = 0;
};

// The host in use: the real one (on Linux, no script can ever be made) unless a test installed
// another.
AppleScriptHost& GetAppleScriptHost();
using ScopedAppleScriptHost = ServiceSlot<AppleScriptHost>::Scoped;

// Makes and runs the script: "COMPLETE" when it returned nothing, a value without a text form,
// or exactly "true"; "EXCEPTION" for any other text and for every failure.
std::string RunAppleScriptSource(const std::string& source);

}  // namespace platform
