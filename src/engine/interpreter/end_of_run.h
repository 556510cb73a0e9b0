#pragma once

namespace engine {

class ScriptRun;

// After every run, whatever ended it: a web build drops the media it cached unless it keeps its
// sources, and the state file is saved. Errors here are ignored.
void RunEndOfRunSteps(const ScriptRun& run);

}  // namespace engine
