#pragma once

#include "platform/service_slot.h"

namespace native {

class NativeThread;

// The three questions of the engine thread, shown on the main thread (the processors make the
// synchronised call). Each reads its text from the thread's mailbox and writes the answers back.
class NativePrompts {
 public:
  virtual ~NativePrompts() = default;
  // ErrorText -> ErrorRemember, ErrorRetry, ErrorAbort.
  virtual void ShowNativeErrorPrompt(NativeThread& thread) = 0;
  // OverwriteText -> OverwriteRemember, OverwriteCopy, OverwriteAbort.
  virtual void ShowNativeOverwritePrompt(NativeThread& thread) = 0;
  // FolderLabel, FolderStart -> FolderAnswered, FolderChosen.
  virtual void ShowNativeFolderPrompt(NativeThread& thread) = 0;
};

// The prompts in use. Where no window prompts are installed (a run without windows), no one can
// press a button: the answers are those of a silent run (an error is ignored, a replacement that
// the policy lets through is made, the sources prompt counts as cancelled).
NativePrompts& GetNativePrompts();
using ScopedNativePrompts = platform::ServiceSlot<NativePrompts>::Scoped;

}  // namespace native
