#pragma once

namespace stub {

// Exit codes of the start-up itself; any other code is the script's.
enum StartupExitCode : int {
  kExitRuntimeError = 11,      // an error escaped the start-up or the script
  kExitElevationRefused = 12,  // administrator rights were refused or the relaunch failed
  kExitPayloadMissing = 14,    // the payload archive is not there
  kExitPayloadBroken = 15,     // the archiver could not unpack the payload
};

// The program's main body: either the launcher personality or the whole setup run. Answers the
// process exit code.
int SetupMain();

}  // namespace stub
