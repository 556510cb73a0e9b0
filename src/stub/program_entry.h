#pragma once

namespace stub {

// The exit status the process ends with for a run's exit code: a code outside 0..255 would be
// cut to its low byte by the system (256 would read as 0, success), so it ends with 255.
int ProcessExitStatus(int exitCode);

// The whole program: module start-up in its fixed order, the program's main body, the modules'
// end in reverse order. Answers the process exit status. main() calls it; a test build of the
// runtime installs its stand-in services first.
int ProgramEntry(int argc, char** argv);

}  // namespace stub
