#pragma once

#include <string>

namespace engine {

class CommandTable;
class ScriptRun;

// Installs "Display Dialog", "Hide Dialog", "MessageBox", "Prompt for Text", "Browse for
// Folder" and "Browse for File".
void RegisterDialogCommands(CommandTable& table);

// When, around a command, a modeless dialog on screen is shown the script-level progress.
enum class ProgressStepTime { kNone, kBefore, kAfter };
ProgressStepTime ModelessProgressStepTime(const std::string& command, bool nativeEngineOn);
// Reports PROGRESSTEXT and PROGRESS to the modeless dialog when either changed since the last
// report (nothing while no modeless dialog is on screen).
void RefreshModelessProgress(ScriptRun& run);

// The flags of the script's "MessageBox": icon code 0-3, button code 0-5 (other codes add no
// flag), and the result text of a box's answer (empty for an answer without one).
int ScriptMessageBoxFlags(std::int64_t iconCode, std::int64_t buttonCode);
std::string MessageBoxAnswerText(int answer);
// The result text of a dialog display's answer.
std::string DialogResultText(std::int64_t answer, const std::string& customAnswer);

}  // namespace engine
