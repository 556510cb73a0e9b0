/*
 * Undo-log control in use until replaced: the log base is empty, a flush creates no folder, and
 * nothing is pending.
 */
#include "engine/hosts/native_log_control.h"

namespace engine {
namespace {

class NoNativeLogs : public NativeLogControl {
 public:
  std::string GetNativeLogBase() override { return {}; }
  std::string FlushNativeLog(const std::string&) override { return {}; }
  // Answers true whatever create says, so every log base is accepted and no file is made.
  bool NativeLogFilesExist(const std::string&, bool) override { return true; }
  bool HasPendingUndoRecords() override { return false; }
};

}  // namespace

NativeLogControl& GetNativeLogControl() {
  return platform::ServiceSlot<NativeLogControl>::Get<NoNativeLogs>();
}

}  // namespace engine
