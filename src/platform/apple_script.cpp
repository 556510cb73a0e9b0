/*
 * Provides the Linux AppleScript host, which makes no script, and the runner that turns any
 * script's outcome into "COMPLETE" or "EXCEPTION".
 */
#include "platform/apple_script.h"

#include <exception>

namespace platform {
namespace {

// Linux has no AppleScript: no script can be made.
class NoAppleScript : public AppleScriptHost {
 public:
  // This nullptr makes RunAppleScriptSource answer "EXCEPTION" without running anything.
  std::unique_ptr<AppleScript> Create(const std::string&) override { return nullptr; }
};

}  // namespace

AppleScriptHost& GetAppleScriptHost() { return ServiceSlot<AppleScriptHost>::Get<NoAppleScript>(); }

std::string RunAppleScriptSource(const std::string& source) {
  try {
    std::unique_ptr<AppleScript> script = GetAppleScriptHost().Create(source);
    if (!script) return "EXCEPTION";
    const std::optional<std::string> result = script->Execute();
    if (!result) return "EXCEPTION";
    // Example: "true" or "" gives "COMPLETE"; "false" or "TRUE" gives "EXCEPTION".
    if (!result->empty() && *result != "true") return "EXCEPTION";
    return "COMPLETE";
  } catch (...) {
    return "EXCEPTION";
  }
}

}  // namespace platform
