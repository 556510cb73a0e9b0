#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/hosts/bootstrap.h"
#include "engine/support/engine_cache.h"
#include "engine/support/tick_count.h"
#include "engine/variables/variable_store.h"
#include "utils/file_change_count.h"

namespace engine {

class ScriptRun;

// What runs around the fetch of every line of one run. Before the fetch: the message pump every
// 315 ms, the settings the script may change (LOGGED, SILENT, TITLE, PELKLOGO, OVERRIDECACHE),
// DATE and TIME, the translations of LANGUAGE, and the engine-cache names. After the fetch:
// ABORT follows the cancel flag.
//
// Each step is redone only when something it depends on changed since it last ran: the version
// of a variable it reads or writes, the clock's second for DATE and TIME, the files this process
// changed for the engine cache. Skipping a step whose inputs did not change leaves exactly what
// running it again would leave, so scripts see the same values, writes and errors at the same
// lines as when every step ran before every line. Once the steps have settled (none would act
// again), a line before which no watched variable, file or bootstrap run changed, the clock's
// second did not turn and the pump is not due skips them all with one test.
class LinePreamble {
 public:
  explicit LinePreamble(std::string setupName);
  // current_ points into the object's own watch: a copy would read the original's.
  LinePreamble(const LinePreamble&) = delete;
  LinePreamble& operator=(const LinePreamble&) = delete;

  // Inline: they run around every line, and on most lines they only test.
  void BeforeFetch(ScriptRun& run) {
    if (!settled_ || CurrentMarks() != settledMarks_ ||
        TicksSince(lastPumpTick_, CoarseTickCount()) >= kPumpInterval ||
        std::time(nullptr) != dateSecond_)
      RunSteps(run);
  }
  void AfterFetch() {
    // Message pumps of the fetch (skip scans) may run handlers that write variables.
    if (WatchedVariableChanges() != watch_.ChangeMark()) ReadVersions();
    if (Changed(kIsCancelled) || Changed(kAbort)) FollowCancelState();
  }

 private:
  static constexpr std::uint32_t kPumpInterval = 315;

  // The variables the steps read or write, by position in the watch.
  enum Watched : size_t {
    kLogged,
    kSilent,
    kTitle,
    kPelkLogo,
    kOverrideCache,
    kDate,
    kTime,
    kLanguage,
    kAllUsers,
    kUninstallLink,
    kEngineCache,
    kIsCancelled,  // these two for AfterFetch
    kAbort,
    kWatchedCount,
  };

  // Counts that move whenever something a step reads may have changed, the clocks aside: the
  // watched variables, the files this process changed, the bootstrap runs.
  struct Marks {
    std::uint64_t watched = 0;
    std::uint64_t files = 0;
    std::uint64_t bootstraps = 0;
    bool operator==(const Marks&) const = default;
  };
  static Marks CurrentMarks() {
    return {WatchedVariableChanges(), utils::FileChangeCount(), BootstrapRuns()};
  }

  bool Changed(size_t name) const { return (*current_)[name] != seen_[name]; }
  void MarkSeen(size_t name) { seen_[name] = (*current_)[name]; }

  void RunSteps(ScriptRun& run);
  void Settle();
  void FollowCancelState();
  void ReadVersions();
  void RefreshSettings();
  bool ApplyOverrideCache(ScriptRun& run);
  void RefreshDateAndTime();
  void RefreshEngineCacheNames(bool allUsersChanged);

  std::string setupName_;
  std::uint32_t lastPumpTick_;
  VariableWatch watch_;
  const std::vector<std::uint64_t>* current_ = nullptr;  // versions as read before this line
  std::vector<std::uint64_t> seen_;  // versions when the steps last took them in
  bool settled_ = false;             // after the last steps, none would act again
  Marks settledMarks_;               // when settled_ was taken
  std::time_t dateSecond_ = -1;
  bool allUsers_ = false;
  EngineCacheFolderCache engineCache_;
};

}  // namespace engine
