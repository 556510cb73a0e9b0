#pragma once

// Pieces of the control flow shared by its files; not for use outside src/engine/control_flow.
#include <cstddef>
#include <cstdint>

#include "engine/interpreter/script_run.h"

namespace engine {

// Ends the run normally from wherever the program counter stands (a scan ran off the script).
void EndRunAtScriptEnd(ScriptRun& run);

// blocks.cpp: the pending scans to the next branch or to the End of the current If block.
// Answers false when a scan ran off the end of the script.
bool RunSkipScans(ScriptRun& run);

// The include depth of a line (checked when the run started).
inline std::int32_t DepthOf(const ScriptRun& run, size_t line) { return run.include.depths[line]; }

// include_levels.cpp: the depth of the line about to be fetched differs from the line before:
// entering a deeper include saves the control-flow state, returning restores it.
void ChangeIncludeLevel(ScriptRun& run);

// Include depth and result name of the line about to be fetched. Inline: it runs before every
// line, and the depth seldom changes.
inline void TrackIncludeLevel(ScriptRun& run) {
  IncludeTracking& include = run.include;
  include.levelLine = run.programCounter;
  include.depth = DepthOf(run, run.programCounter);
  if (include.depth != include.previousDepth) ChangeIncludeLevel(run);
}

// navigation.cpp: while a Wizard Loop is navigated, moves to the next dialog line in the chosen
// direction, or leaves the loop onto its End. Answers false when the step ran off the script.
bool StepWizardLoop(ScriptRun& run);

// Command handlers, by file.
void RunIf(ScriptRun& run);  // blocks.cpp
void RunElseIf(ScriptRun& run);
void RunWhile(ScriptRun& run);  // loops.cpp
void RunUntil(ScriptRun& run);
void RunRepeat(ScriptRun& run);
void RunWend(ScriptRun& run);
void RunNext(ScriptRun& run);
void RunBreak(ScriptRun& run);
void RunContinue(ScriptRun& run);
void RunForEach(ScriptRun& run);
void RunGoToLabel(ScriptRun& run);  // navigation.cpp
void RunWizardLoop(ScriptRun& run);
void RunTerminateInstall(ScriptRun& run);
void RunTerminateWithExitCode(ScriptRun& run);
void RunReturnFromIncludeScript(ScriptRun& run);  // include_levels.cpp

}  // namespace engine
