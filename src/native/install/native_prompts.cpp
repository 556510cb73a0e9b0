/*
 * Supplies the fallback prompts used when no window prompts are installed: each question is
 * answered at once by writing fixed values back to the thread's fields, and nothing is shown.
 */
#include "native/install/native_prompts.h"

#include "native/install/native_thread.h"

namespace native {
namespace {

class UnattendedPrompts : public NativePrompts {
 public:
  void ShowNativeErrorPrompt(NativeThread& thread) override {
    // With remember, retry and abort all false, the failing step is neither retried nor aborted,
    // so it is ignored.
    thread.ErrorRemember = false;
    thread.ErrorRetry = false;
    thread.ErrorAbort = false;
  }
  void ShowNativeOverwritePrompt(NativeThread& thread) override {
    thread.OverwriteRemember = false;
    thread.OverwriteCopy = true;
    thread.OverwriteAbort = false;
  }
  void ShowNativeFolderPrompt(NativeThread& thread) override {
    thread.FolderAnswered = false;
    thread.FolderChosen.clear();
  }
};

}  // namespace

NativePrompts& GetNativePrompts() {
  return platform::ServiceSlot<NativePrompts>::Get<UnattendedPrompts>();
}

}  // namespace native
