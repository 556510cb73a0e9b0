#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/setup_database.h"

namespace engine {

// Process-wide state that the start-up sequence writes and the engine, the native engine and
// the dialogs read. Set on the main thread before the script runs; `silentMode` is refreshed by
// the interpreter between lines and read by worker threads, hence atomic.
struct EngineGlobals {
  // Start-up.
  std::string supportFolder;  // the run's support folder, with trailing "/"
  std::string engineTempDir;  // the user's temporary folder, with trailing "/"
  std::atomic<bool> silentMode{false};
  std::string mediaSwitchValue;                     // value of "/m="
  std::string commandLineText;                      // the quoted command line (CMDLINE)
  std::vector<std::string> commandLineAssignments;  // NAME, value, ... from name=value
  std::vector<std::string> commandLineOverrides;    // NAME, value, ... from name:value
  std::string localizationPrecedence;
  std::string dataFolder;
  std::string setupDataFolder;
  std::string currentDataFolder;  // the data folder of the run as the bootstrap settled it
  std::string localDataFolder;    // a web build's folder beside the setup, once DataFolder moved
  std::string defaultTargetDir;   // where the product goes unless the script says otherwise

  // Setup database (see SetupDatabase for the item numbers).
  SetupDatabase database;
  std::string originalTitle;  // the database's title, kept when the title is replaced
};

EngineGlobals& Globals();

// Back to the state of a fresh process (used between runs in tests); no translations in force.
void ResetGlobals();

}  // namespace engine
