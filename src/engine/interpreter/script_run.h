#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/interpreter/instance_lock.h"
#include "engine/script_lists.h"

namespace engine {

// The control-flow state of one run (see control_flow.h for who changes what).
struct ControlFlowState {
  // One entry per open If block, innermost last: whether one of its branches has run, so no
  // later branch of the block runs.
  std::vector<bool> branchTaken;
  bool skipToBranch = false;
  bool skipToEnd = false;
  bool endAfterSkip = false;
  bool inWizardLoop = false;
  bool leftWizardLoop = false;
  int wizardDirection = 0;
  int includeDepth = 0;
  int previousIncludeDepth = 0;
  std::string includeResultName;
};

// What the dialog commands remember between lines of one run (all empty or 0 at its start).
struct DialogCommandState {
  std::string currentDialogKey;   // key of the dialog shown last
  std::string pendingRestoreKey;  // texts to put back before the next dialog is prepared
  std::string customAnswer;       // filled by a display that ended with a custom answer
  std::string lastProgressText;   // PROGRESSTEXT and PROGRESS as last reported to a modeless
  std::int64_t lastProgressPosition = 0;  // dialog
};

// One run of the script: the script itself, the program counter and everything the commands
// share while the main loop runs. Main thread only.
class ScriptRun {
 public:
  ScriptRun(const ScriptLists& script, const ParameterLists& parameters)
      : script_(script), parameters_(parameters) {}

  const ScriptLists& Script() const { return script_; }
  const ParameterLists& Parameters() const { return parameters_; }
  size_t LineCount() const { return script_.commands.size(); }

  // Lines consumed: the next line fetched has this index, the current line is one before.
  size_t programCounter = 0;
  // False until the first line has been fetched, and again when a fetch found nothing left to
  // run (the run then ends normally).
  bool lineFetched = false;
  std::string command;  // the command name of the current line

  size_t CurrentLine() const { return programCounter - 1; }
  const std::string& CommandAt(size_t line) const { return script_.commands.at(line); }
  bool IsCommentedOut(size_t line) const;

  // Field n of the current line (field 0 is its key).
  std::string Field(size_t n) const;
  std::string FieldOf(size_t line, size_t n) const;

  ControlFlowState flow;
  std::vector<std::string> loopStack;          // "While", "Repeat" or "For Each"
  std::vector<std::string> forEachStates;      // name, rest of the list, separator per loop
  std::vector<std::string> includeStateStack;  // eight entries per include level
  std::vector<std::string> labelTable;         // LABEL NAME, line index, ...
  std::vector<std::string> actionStates;       // "A"+header, TRUE/FALSE, "P"+header+"_1", folder

  std::string currentLanguage;
  std::string loadedLanguage;
  std::string currentOverrideCache;

  // Run-wide facts that the commands read.
  std::string setupFilePath;
  std::string rootDir;  // the runtime's own folder (the bundle's Contents/Library/)
  std::string nativeBitness = "Win32";
  std::string originalProductCode;
  bool deferredExtraction = false;  // the "/m=" media archive is unpacked when first needed
  bool offlineMediaReady = true;
  bool stateSaveSuppressed = false;
  bool anApplyInstallWasCalled = false;
  std::string lastMediaCacheFolder;
  std::uint64_t modelessDialogHandle = 0;  // the modeless dialog on screen, 0 when none
  DialogCommandState dialogs;
  InstanceLock instanceLock;

  // A command ends the main loop (normal end of the run).
  void EndLoop() { loopEnded_ = true; }
  bool LoopEnded() const { return loopEnded_; }

 private:
  const ScriptLists& script_;
  const ParameterLists& parameters_;
  bool loopEnded_ = false;
};

// Appends a text to the action states, line breaks written as "$NEWLINE$".
void AddActionState(ScriptRun& run, const std::string& text);

}  // namespace engine
