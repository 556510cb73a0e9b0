#pragma once

// The process exit code a run ends with, and the codes the engine sets itself; any other code is
// the script's ("Terminate with Exit Code").
namespace engine {

enum EngineExitCode : int {
  kExitScriptError = 11,        // the script check failed or an error ended the script
  kExitAnotherInstance = 13,    // another run of this setup holds the single-instance lock
  kExitCancelledOrFailed = 16,  // the setup was cancelled or a step failed and the script ended
  kExitIgnoredFailures = 17,    // a silent run ignored failed steps, as no one could be asked
};

int ExitCode();
void SetExitCode(int code);

// Sets the code unless the run already ends with a non-zero one (the script's own, or the first
// failure's): the first reason to fail is the one a caller learns.
void SetExitCodeUnlessSet(int code);

}  // namespace engine
