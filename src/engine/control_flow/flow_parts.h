#pragma once

#include <string>
#include <string_view>

// Pieces of the control flow shared by its files; not for use outside src/engine/control_flow.
namespace engine {

class ScriptRun;

// Ends the run normally from wherever the program counter stands (a scan ran off the script).
void EndRunAtScriptEnd(ScriptRun& run);

// The pending scans to the next branch or to the End of the current If block. Answer false when
// a scan ran off the end of the script.
bool RunSkipScans(ScriptRun& run);

// Include depth and result name of the line about to be fetched; entering a deeper include
// saves the control-flow state, returning restores it.
void TrackIncludeLevel(ScriptRun& run);

// While a Wizard Loop is navigated: moves to the next dialog line in the chosen direction, or
// leaves the loop onto its End. Answers false when the step ran off the script.
bool StepWizardLoop(ScriptRun& run);

// If blocks.
void OpenIfBlock(ScriptRun& run, bool branchTaken);
void CloseIfBlock(ScriptRun& run);

// Loop stack.
bool IsLoopHead(std::string_view command);  // "While", "Repeat", "For Each"
bool IsLoopTail(std::string_view command);  // "Wend", "Until", "Next"
std::string_view TailOfLoop(std::string_view head);
std::string_view HeadOfLoop(std::string_view tail);
// The kind of the innermost loop; raises for a command used outside any loop.
const std::string& InnermostLoop(const ScriptRun& run, std::string_view command);
void PopLoop(ScriptRun& run);  // nothing when no loop is open
// Ends the For Each loop whose state starts at `at` in forEachStates: its three entries are
// removed and its variable deleted.
void DropForEachState(ScriptRun& run, size_t at);

// Command handlers.
void RunIf(ScriptRun& run);
void RunElseIf(ScriptRun& run);
void RunWhile(ScriptRun& run);
void RunUntil(ScriptRun& run);
void RunRepeat(ScriptRun& run);
void RunWend(ScriptRun& run);
void RunNext(ScriptRun& run);
void RunBreak(ScriptRun& run);
void RunContinue(ScriptRun& run);
void RunForEach(ScriptRun& run);
void RunGoToLabel(ScriptRun& run);
void RunWizardLoop(ScriptRun& run);
void RunReturnFromIncludeScript(ScriptRun& run);
void RunTerminateInstall(ScriptRun& run);
void RunTerminateWithExitCode(ScriptRun& run);

}  // namespace engine
