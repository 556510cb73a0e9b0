/*
 * Decides what a native action does after a failure or when a target is in its way, and keeps the
 * NATIVE_PROGRESS variable. RunRetryLoop calls an attempt and sends each error to
 * NativeErrorProcessor. That processor checks, in order, the error policy, silent mode and
 * ABORTEDONERROR, and asks the user only after all three. NativeOverwriteProcessor checks the
 * overwrite policy and IsSourceNewer before it asks. Prompts run on the main thread and leave
 * their answers in NativeThread fields. A processor returns true only when the action must stop.
 */
#include "native/install/native_processors.h"

#include <sys/stat.h>

#include <charconv>
#include <cstring>
#include <ctime>

#include "engine/engine_globals.h"
#include "engine/features/byte_counts.h"
#include "engine/hosts/progress_display.h"
#include "engine/support/signal_cancel.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "native/install/native_prompts.h"
#include "native/install/native_settings.h"
#include "native/install/native_thread.h"
#include "ui/event_loop.h"
#include "utils/file_version.h"
#include "utils/runtime_messages.h"
#include "utils/truth_values.h"

namespace native {
namespace {

constexpr const char* kErrorTag = "Native Error Processor";

void MarkCancelled() { engine::SetVariable("PELK_IsCancelled", "TRUE", kErrorTag); }

bool Silent() { return engine::Globals().silentMode; }

// Runs a prompt on the main thread; the engine thread blocks until it closes.
void OnMainThread(const std::function<void()>& prompt) { ui::MainLoop().RunSynchronized(prompt); }

// The whole text must parse as a decimal integer. Empty text, trailing characters, a sign other
// than '-' or an overflow give fallback: "12" gives 12, "12x" gives fallback.
std::int64_t IntegerOr(const std::string& text, std::int64_t fallback) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value
                                                                                   : fallback;
}

// A default-constructed FileVersion means the file has no version information.
bool HasVersion(const utils::FileVersion& version) { return version != utils::FileVersion{}; }

std::string VersionText(const utils::FileVersion& version) {
  return HasVersion(version) ? utils::FileVersionText(version)
                             : utils::RuntimeMessage(utils::msgNoVersionInfo);
}

// Compares seconds first and nanoseconds only on a tie. Equal times, or a failed stat on either
// file, give false.
bool ModifiedLater(const std::string& source, const std::string& target) {
  struct stat a {
  }, b{};
  if (::stat(source.c_str(), &a) != 0 || ::stat(target.c_str(), &b) != 0) return false;
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

bool SomethingAt(const std::string& path) {
  struct stat info {};
  // Uses lstat, so a dangling link still counts as something in the way.
  return ::lstat(path.c_str(), &info) == 0;
}

// A kept target is the action's failure when the action must install every file.
void KeptBecause(NativeThread& thread, const std::string& why, const std::string& target,
                 bool& copy) {
  copy = false;
  thread.FailureText = "Not replaced, " + why + ": " + target;
}

}  // namespace

// Returns true only to stop the action. The retry answer comes back through retry.
bool NativeErrorProcessor(NativeThread& thread, const std::string& text, bool& retry,
                          int /*errorCode: a failure with code 0 is decided like any other*/) {
  retry = false;
  engine::WriteSetupLog("        <NATIVE ERROR>");
  engine::WriteSetupLog("          < " + text + " >");
  engine::WriteSetupLog("        </NATIVE ERROR>");
  const ErrorPolicy policy = ReadErrorPolicy();
  // The policy checks run in a fixed order: retry, then ignore, then abort. A policy retry never
  // counts as an abort.
  if (policy.retry) {
    retry = true;
    return false;
  }
  if (policy.ignore) return false;
  if (policy.abort) {
    MarkCancelled();
    return true;
  }
  // A silent run has no one to ask, so the failure is noted and ignored.
  if (Silent()) {
    NoteSilentlyIgnored(thread, text);
    return false;
  }
  // When ABORTEDONERROR is unset or unreadable, it counts as false.
  if (utils::TextToBoolDefault(engine::GetVariable("ABORTEDONERROR"), false)) return false;
  thread.ErrorText = text;
  OnMainThread([&thread] { GetNativePrompts().ShowNativeErrorPrompt(thread); });
  retry = thread.ErrorRetry;
  // Remembering stores RETRY or IGNORE in NATIVE_ERROR. A remembered abort is not stored.
  if (thread.ErrorRemember)
    engine::SetVariable("NATIVE_ERROR", retry ? "RETRY" : "IGNORE", kErrorTag);
  if (thread.ErrorAbort) MarkCancelled();
  return thread.ErrorAbort;
}

bool NativeOverwriteProcessor(NativeThread& thread, const std::string& source,
                              const std::string& target, bool& copy) {
  copy = true;
  // When nothing is in the way, copy stays true and nothing is asked.
  if (!SomethingAt(target)) return false;
  const OverwritePolicy policy = ReadOverwritePolicy();
  if (policy.never) {
    KeptBecause(thread, "NATIVE_OVERWRITE is NEVER", target, copy);
    return false;
  }
  // ALWAYS together with older replaces the target without reading versions or dates.
  if (policy.always && policy.older) return false;
  FileFacts facts;
  const bool newer = IsSourceNewer(source, target, facts);
  if (policy.always && newer) return false;
  // Without ALWAYS or older, a target whose version is higher than the source's is kept. For
  // example, source 1.2 against target 1.3 keeps the target.
  if (!newer && !policy.older) {
    KeptBecause(thread, "the setup's copy is not newer", target, copy);
    if (Silent())
      engine::WriteSetupLog("        < Kept, the source is not newer: " + target + " >");
    return false;
  }
  if (Silent()) {
    // A silent run has no one to ask and must not wait: what the policy lets through replaces.
    engine::WriteSetupLog("        < Replaced without asking: " + target + " >");
    return false;
  }
  using utils::RuntimeMessage;
  // The prompt shows the versions and dates that IsSourceNewer collected, the target's first.
  thread.OverwriteText = target + "\n\n" + RuntimeMessage(utils::msgOldFileVersion) +
                         facts.targetVersion + "\n" + RuntimeMessage(utils::msgOldFileDate) +
                         facts.targetDate + "\n\n" + RuntimeMessage(utils::msgNewFileVersion) +
                         facts.sourceVersion + "\n" + RuntimeMessage(utils::msgNewFileDate) +
                         facts.sourceDate;
  OnMainThread([&thread] { GetNativePrompts().ShowNativeOverwritePrompt(thread); });
  copy = thread.OverwriteCopy;
  if (!copy) KeptBecause(thread, "the overwrite question was answered No", target, copy);
  // Remembering stores ALWAYS or NEVER from the answer. A No answer therefore keeps every later
  // target as well.
  if (thread.OverwriteRemember)
    engine::SetVariable("NATIVE_OVERWRITE", copy ? "ALWAYS" : "NEVER",
                        "Native Overwrite Processor");
  if (thread.OverwriteAbort) MarkCancelled();
  return thread.OverwriteAbort;
}

bool NativeFolderProcessor(NativeThread& thread, const std::string& label,
                           const std::string& startFolder, std::string& folder) {
  // Clearing FolderChosen stops an earlier answer from passing as this prompt's answer.
  thread.FolderChosen.clear();
  thread.FolderLabel = label;
  thread.FolderStart = startFolder;
  OnMainThread([&thread] { GetNativePrompts().ShowNativeFolderPrompt(thread); });
  if (thread.FolderAnswered) {
    folder = thread.FolderChosen;
    return true;
  }
  // An unanswered prompt defines the cancel variable rather than setting it, unlike MarkCancelled.
  engine::DefineVariable("PELK_IsCancelled", "TRUE", "Native Folder Processor");
  return false;
}

// Answers {done, aborted}. When an attempt fails but alreadyDone reports the result is present,
// the step still counts as done. Only a failure that is neither retried nor aborted gives {false,
// false}.
RetryOutcome RunRetryLoop(NativeThread& thread, const std::string& item,
                          const std::function<int()>& attempt,
                          const std::function<bool()>& alreadyDone) {
  int automatic = 0;
  for (;;) {
    const int error = attempt();
    if (error == 0 || alreadyDone()) return {true, false};
    const std::string text = std::string(std::strerror(error)) + "\n\n" + item;
    thread.FailureText = text;
    bool retry = false;
    if (NativeErrorProcessor(thread, text, retry, error)) return {false, true};
    if (!retry) return {false, false};
    // Only a retry that the error policy gives counts toward the limit and waits RetryPause. With
    // a limit of 3, the attempt runs four times before the step gives up.
    if (ReadErrorPolicy().retry) {
      if (++automatic > kMaxAutomaticRetries) {
        // Not a cancel: the failure itself ends the step, and is what the user is told.
        const std::string givenUp =
            "Given up after " + std::to_string(kMaxAutomaticRetries) + " retries";
        engine::WriteSetupLog("        < " + givenUp + ": " + item + " >");
        thread.FailureText = text + "\n\n" + givenUp;
        return {false, true};
      }
      // The pause ends early on a stop request, and that ends the step as aborted.
      if (!thread.StopAwareSleep(thread.RetryPause)) return {false, true};
    }
    if (thread.StopRequested()) return {false, true};
  }
}

// Adds weight to NATIVE_PROGRESS, saturating, and reads a non-numeric value as 0. A weight of 0
// only updates the displayed text. During ROLLBACK the display counts down. For example, "500"
// plus 1024 stores "1524", and with a total of 10000 it shows 8476.
bool AdvanceNativeProgress(NativeThread& thread, std::int64_t weight, const std::string& text) {
  engine::NoteCancelProgress();
  const std::string current = engine::GetVariable("NATIVE_PROGRESS");
  const std::int64_t position = engine::SaturatingAdd(IntegerOr(current, 0), weight);
  const std::string value = std::to_string(position);
  // The variable is written only when its value changes.
  if (value != current) engine::SetVariable("NATIVE_PROGRESS", value, "");
  const std::int64_t total = Native().NativeProgressTotal;
  engine::ReportThreadProgress(
      text, thread.Section == "ROLLBACK" ? engine::SaturatingSubtract(total, position) : position,
      total, 1);
  return !thread.StopRequested();
}

// Pairs with RestoreNativeProgress, so that the progress a failed attempt added can be taken back.
void BackupNativeProgress(NativeThread&) {
  engine::SetVariable("NATIVE_PROGRESS_BACKUP", engine::GetVariable("NATIVE_PROGRESS"), "");
}

void RestoreNativeProgress(NativeThread&) {
  engine::SetVariable("NATIVE_PROGRESS", engine::GetVariable("NATIVE_PROGRESS_BACKUP"), "");
}

std::string FileDateText(const std::string& file) {
  struct stat info {};
  std::tm parts{};
  char text[128];
  // The locale's short date and long time, whatever it makes of the year.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
  const bool formatted = ::stat(file.c_str(), &info) == 0 &&
                         ::localtime_r(&info.st_mtime, &parts) != nullptr &&
                         std::strftime(text, sizeof text, "%x %X", &parts) != 0;
#pragma GCC diagnostic pop
  // A failed stat or conversion, or a formatted date that does not fit into 128 bytes, gives the
  // unknown-date message.
  if (!formatted) return utils::RuntimeMessage(utils::msgUnknownDate);
  return text;
}

// All four facts are filled in before anything is decided. Versions decide only when both files
// have one. A versioned target alone makes the source not newer. In every other case the
// modification times decide.
bool IsSourceNewer(const std::string& source, const std::string& target, FileFacts& facts) {
  utils::FileVersion sourceVersion{}, targetVersion{};
  utils::GetFileVersion(source, sourceVersion);
  utils::GetFileVersion(target, targetVersion);
  facts.sourceVersion = VersionText(sourceVersion);
  facts.targetVersion = VersionText(targetVersion);
  facts.sourceDate = FileDateText(source);
  facts.targetDate = FileDateText(target);
  if (HasVersion(sourceVersion) && HasVersion(targetVersion)) return sourceVersion > targetVersion;
  if (HasVersion(targetVersion)) return false;
  return ModifiedLater(source, target);
}

}  // namespace native
