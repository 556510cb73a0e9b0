#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "engine/support/engine_cache.h"
#include "engine/variables/variable_store.h"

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
// lines as when every step ran before every line.
class LinePreamble {
 public:
  explicit LinePreamble(std::string setupName);
  // current_ points into the object's own watch: a copy would read the original's.
  LinePreamble(const LinePreamble&) = delete;
  LinePreamble& operator=(const LinePreamble&) = delete;

  void BeforeFetch(ScriptRun& run);
  void AfterFetch();

 private:
  bool Changed(size_t name) const { return (*current_)[name] != seen_[name]; }
  void MarkSeen(size_t name) { seen_[name] = (*current_)[name]; }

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
  std::uint64_t latestAtRead_ = 0;   // LatestVariableVersion() when current_ was read
  std::time_t dateSecond_ = -1;
  bool allUsers_ = false;
  EngineCacheFolderCache engineCache_;
};

}  // namespace engine
