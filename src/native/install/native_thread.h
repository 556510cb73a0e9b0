#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/worker_run.h"

namespace engine {
class ScriptRun;
}

// The native engine thread and the module state it shares with the main thread. The main thread
// fills the thread's fields, starts it and waits in the spooler until it is done; while it waits
// it touches none of this state. The thread is never abandoned: a cancel asks it to stop, and the
// copies and walks check that request between steps.
namespace native {

class NativeThread : public ui::WorkerRun {
 public:
  std::string SetupFile;
  std::string Section;  // an action name, "DELAYEDINSTALL", "ROLLBACK" or "UNINSTALL"
  std::string RecordText;
  const engine::ScriptRun* Script = nullptr;  // the script's parameters and keys (not owned)
  int LineNumber = 0;
  bool DelayedRun = false;
  // How long a RETRY policy waits before it tries a failed step again.
  std::chrono::milliseconds RetryPause{1000};

  // Mailboxes of the prompts: written by the thread before its synchronised call, read after.
  std::string ErrorText;
  bool ErrorRemember = false, ErrorRetry = false, ErrorAbort = false;
  std::string OverwriteText;
  bool OverwriteRemember = false, OverwriteCopy = false, OverwriteAbort = false;
  std::string FolderLabel, FolderStart, FolderChosen;
  bool FolderAnswered = false;

  // What made the current action fail (the error text of its last failed step), for LASTERROR.
  std::string FailureText;

  // The body of the thread: runs Section.
  void Execute();
};

struct NativeEngineState {
  std::vector<std::string> NativeSpool;  // four items per queued entry
  // Entries at the front of the queue that a DELAYEDINSTALL which did not complete performed,
  // and no rollback has undone since: a retry starts after them.
  size_t NativeSpoolDone = 0;
  std::int64_t NativeSpoolWeight = 0;
  std::vector<std::string> SpoolContextList;
  std::shared_ptr<NativeThread> Thread;  // the engine thread made last
  std::atomic<bool> NativeDone{false};
  int NativeResult = 0;
  std::string NativeErrorText;
  std::string NativeBitness = "Win32";
  std::int64_t NativeProgressTotal = 0;
  std::string SetupFilePath;  // the run's setup database path
  std::vector<std::string> ShortcutLinks;
  bool ShellRefreshPending = false;
  std::chrono::milliseconds RetryPause{1000};  // handed to every engine thread (tests shorten it)
  // Failures a silent run ignored because nobody could be asked (not by the script's policy),
  // since "Apply Changes" last reported them: how many, and the first.
  int SilentlyIgnored = 0;
  std::string FirstSilentlyIgnored;
  // The last engine run was refused: another run of the product holds its undo logs.
  bool LogsInUse = false;
};
NativeEngineState& Native();

// A new run: empty queue, no thread, no records, rollback allowed again.
void BeginNativeRun(const std::string& setupFilePath, std::int64_t progressTotal);

// Hands an action to the engine: queued (delayed) or performed at once on the engine thread.
// Answers false only when a cancel of an immediate run meets ABORTONERROR TRUE. A run that ends
// with a failure (not a cancel) is handled like a cancel, with LASTERROR naming the failure.
bool NativeSpooler(const std::string& action, const engine::ScriptRun* script, int lineNumber,
                   bool delayed, const std::string& setupFile);

// The error processor of a silent run ignored this failure because nobody could be asked.
void NoteSilentlyIgnored(const NativeThread& thread, const std::string& text);

// The failures a silent run ignored because nobody could be asked, as the text of LASTERROR
// (empty when there were none); they count from here on anew.
std::string TakeSilentlyIgnoredFailures();

// ROLLBACK when the engine is on and rollback is allowed; false without doing anything else.
bool RollbackNativeChanges();

// Rollback is no longer allowed: the run's records stay for good, and when it recorded anything
// the files that it and killed runs before it replaced (kept aside for a rollback) are removed,
// with the backup folder once it is empty.
void EndNativeRollbackWindow();

}  // namespace native
