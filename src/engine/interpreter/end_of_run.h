#pragma once

namespace engine {

class ScriptRun;

// After every run, whatever ended it: a signal's cancel rolls the run's changes back first; a web
// build drops the media it cached unless it keeps its sources, and the state file is saved. Errors
// here do not change the run's outcome; a state file that could not be saved is traced.
void RunEndOfRunSteps(const ScriptRun& run);

}  // namespace engine
