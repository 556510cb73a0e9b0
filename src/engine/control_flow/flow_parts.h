#pragma once

// Pieces of the control flow shared by its files; not for use outside src/engine/control_flow.
namespace engine {

class ScriptRun;

// Ends the run normally from wherever the program counter stands (a scan ran off the script).
void EndRunAtScriptEnd(ScriptRun& run);

// blocks.cpp: the pending scans to the next branch or to the End of the current If block.
// Answers false when a scan ran off the end of the script.
bool RunSkipScans(ScriptRun& run);

// include_levels.cpp: include depth and result name of the line about to be fetched; entering
// a deeper include saves the control-flow state, returning restores it.
void TrackIncludeLevel(ScriptRun& run);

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
