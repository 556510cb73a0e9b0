#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The decisions of the engine thread: what to do with a failing step, whether to replace an
// existing file, where the sources are; and the progress of engine work. Each applies the
// script's policy first and asks on the main thread only when the policy says so.
namespace native {

class NativeThread;

// Answers true to abort; sets retry. The text names the failure and the object concerned.
bool NativeErrorProcessor(NativeThread& thread, const std::string& text, bool& retry,
                          int errorCode);
// Answers true to abort; sets copy (replace the target). A kept target leaves why it was kept
// as the thread's FailureText.
bool NativeOverwriteProcessor(NativeThread& thread, const std::string& source,
                              const std::string& target, bool& copy);
// Answers whether a folder was chosen; a cancel sets PELK_IsCancelled.
bool NativeFolderProcessor(NativeThread& thread, const std::string& label,
                           const std::string& startFolder, std::string& folder);

// A RETRY policy retries a lasting failure this often, about a second apart, then the step
// fails (aborted, with the failure as the thread's FailureText; not a cancel).
inline constexpr int kMaxAutomaticRetries = 10;

struct RetryOutcome {
  bool done = false;
  bool aborted = false;
};
// The retry loop of every step that changes one thing: attempt answers 0 or an errno; a failed
// attempt counts as done when alreadyDone holds, else the error processor decides. A stop
// request ends the retrying at once (aborted).
RetryOutcome RunRetryLoop(NativeThread& thread, const std::string& item,
                          const std::function<int()>& attempt,
                          const std::function<bool()>& alreadyDone);

// Adds the weight to NATIVE_PROGRESS and reports it (backwards during ROLLBACK); the text
// "$IGNORE$" keeps the text shown. False once the thread has been asked to stop.
bool AdvanceNativeProgress(NativeThread& thread, std::int64_t weight, const std::string& text);
void BackupNativeProgress(NativeThread& thread);
void RestoreNativeProgress(NativeThread& thread);

// The modification time as the locale's short date and long time; "<unknown date>" otherwise.
std::string FileDateText(const std::string& file);

struct FileFacts {
  std::string sourceVersion, targetVersion, sourceDate, targetDate;
};
// Versions decide when both files have one (equal is not newer), a version only on the target
// side makes the source not newer, otherwise the later modification time is newer.
bool IsSourceNewer(const std::string& source, const std::string& target, FileFacts& facts);

}  // namespace native
