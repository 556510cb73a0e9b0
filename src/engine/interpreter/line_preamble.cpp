#include "engine/interpreter/line_preamble.h"

#include <limits>
#include <utility>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/interpreter/predefined_variables.h"
#include "engine/interpreter/script_run.h"
#include "engine/interpreter/translations.h"
#include "engine/support/folder_tree.h"
#include "engine/support/message_pump.h"
#include "engine/support/trace_log.h"
#include "engine/support/wizard_caption.h"
#include "utils/path_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

// No variable ever has this version, so every step runs before the first line.
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

std::vector<std::string> WatchedNames() {
  return {"LOGGED", "SILENT",   "TITLE",    "PELKLOGO",      "OVERRIDECACHE", "DATE",
          "TIME",   "LANGUAGE", "ALLUSERS", "UNINSTALLLINK", "ENGINECACHE",   "PELK_IsCancelled",
          "ABORT"};
}

}  // namespace

LinePreamble::LinePreamble(std::string setupName)
    : setupName_(std::move(setupName)),
      lastPumpTick_(CoarseTickCount()),
      watch_(WatchedNames()),
      seen_(kWatchedCount, kNever) {}

void LinePreamble::RunSteps(ScriptRun& run) {
  if (TicksSince(lastPumpTick_, CoarseTickCount()) >= kPumpInterval) {
    PumpMessages();
    lastPumpTick_ = CoarseTickCount();
  }
  ReadVersions();
  RefreshSettings();
  if (Changed(kOverrideCache)) {
    MarkSeen(kOverrideCache);
    // The bootstrap it may run writes variables that the later steps read on this same line.
    if (ApplyOverrideCache(run)) ReadVersions();
  }
  RefreshDateAndTime();
  if (Changed(kLanguage)) seen_[kLanguage] = ReloadTranslationsIfChanged(run);
  const bool allUsersChanged = Changed(kAllUsers);
  if (allUsersChanged) {
    allUsers_ = utils::TextToBoolStrict(GetVariable("ALLUSERS"));
    MarkSeen(kAllUsers);
  }
  RefreshEngineCacheNames(allUsersChanged);
  Settle();
}

// Takes in what the steps left: settled when no step would act on it again, so that BeforeFetch's
// one test of the marks and the clocks stands for every step's own test until something moves. The
// marks are taken first, so a change made meanwhile moves them past what was taken in.
void LinePreamble::Settle() {
  settledMarks_ = CurrentMarks();
  ReadVersions();
  settled_ = engineCache_.Current(allUsers_, (*current_)[kOverrideCache]);
  for (size_t name = 0; name < kIsCancelled; ++name)
    if (Changed(name)) settled_ = false;
}

void LinePreamble::RefreshSettings() {
  if (Changed(kLogged)) {
    SetLogFileName(GetVariable("LOGGED"));
    MarkSeen(kLogged);
  }
  if (Changed(kSilent)) {
    Globals().silentMode = utils::TextToBoolStrict(GetVariable("SILENT"));
    MarkSeen(kSilent);
  }
  if (Changed(kTitle)) {
    SetCaptionTitle(GetVariable("TITLE"));
    MarkSeen(kTitle);
  }
  if (Changed(kPelkLogo)) {
    SetHideProductInCaption(utils::SameText(GetVariable("PELKLOGO"), "TRUE"));
    MarkSeen(kPelkLogo);
  }
}

// Answers whether it acted: OVERRIDECACHE names a folder other than the one in use.
bool LinePreamble::ApplyOverrideCache(ScriptRun& run) {
  std::string requested = GetVariable("OVERRIDECACHE");
  if (requested.empty() || requested == run.currentOverrideCache) return false;
  std::string folder = utils::IncludeDelimiterIfAny(requested);
  std::vector<std::string> created;
  bool ok = false;
  try {
    ok = CreateFolderTree(folder, created);
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok) {
    SetVariable("OVERRIDECACHE", folder, "Inject Override Command Line");
    RunBootstrap(run, false);
    run.currentOverrideCache = GetVariable("OVERRIDECACHE");
  } else {
    SetVariable("OVERRIDECACHE", "", "Failed Cache Override");
    run.currentOverrideCache.clear();
  }
  // The folder was only probed; the engine creates what it needs when it writes there.
  RemoveCreatedFolders(created);
  return true;
}

void LinePreamble::RefreshDateAndTime() {
  const std::time_t second = std::time(nullptr);
  if (second == dateSecond_ && !Changed(kDate) && !Changed(kTime)) return;
  const DateAndTimeVersions versions = DefineDateAndTime();
  dateSecond_ = second;
  seen_[kDate] = versions.date;
  seen_[kTime] = versions.time;
}

void LinePreamble::RefreshEngineCacheNames(bool allUsersChanged) {
  const bool folderChanged = engineCache_.Refresh(allUsers_, (*current_)[kOverrideCache]);
  if (!folderChanged && !allUsersChanged && !Changed(kUninstallLink) && !Changed(kEngineCache))
    return;
  const std::string base = engineCache_.Folder() + Globals().database.revisionCode + "/";
  seen_[kUninstallLink] = SetVariable("UNINSTALLLINK", base + setupName_ + ".app", "Bootstrap");
  seen_[kEngineCache] = DefineVariable("ENGINECACHE", base, "Initialization");
}

void LinePreamble::ReadVersions() { current_ = &watch_.Read(); }

void LinePreamble::FollowCancelState() {
  const bool cancelled = utils::TextToBoolStrict(GetVariable("PELK_IsCancelled"));
  MarkSeen(kIsCancelled);
  seen_[kAbort] = SetVariable("ABORT", utils::BoolToUpperText(cancelled), "Cancel State");
}

}  // namespace engine
