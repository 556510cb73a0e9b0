/*
 * Implements the dialog, message box, prompt and picker script commands, and helpers shared with
 * progress reporting. Display Dialog shows a pooled dialog through the DialogHost, keyed by its
 * line number. In run.dialogs it records which dialog's texts must be restored before the next one
 * is prepared. Hide Dialog hides it and moves its key to that pending restore. Inside a wizard
 * loop the dialog is always modal and its answer sets run.wizardDirection. The message box, prompt
 * and pickers read their translated fields before the silent test and then do nothing in silent
 * mode.
 */
#include "engine/commands/dialog_commands.h"

#include <array>
#include <cstdint>

#include "engine/commands/command_fields.h"
#include "engine/engine_globals.h"
#include "engine/hosts/dialog_host.h"
#include "engine/hosts/progress_display.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/message_pump.h"
#include "engine/support/script_text.h"
#include "engine/variables/variable_store.h"
#include "ui/input_box.h"
#include "ui/message_box.h"
#include "ui/pickers.h"
#include "utils/path_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

// A box that answers 0 (it could not be shown) is tried again this often in all before its
// default answer counts, so an unattended run cannot spin on it.
constexpr int kMessageBoxTries = 3;

bool Silent() { return Globals().silentMode; }

void DefineWindowHandle(std::uint64_t handle, const char* tag) {
  DefineVariable("WINDOWHANDLE", std::to_string(handle), tag);
}

// The skip test of a display: the named variable's truth value equals the skip value.
bool SkipDisplay(const ScriptRun& run) {
  // Field 4 names the variable and field 6 holds the skip value, and an empty field 4 never skips.
  const std::string skipField = RawField(run, 4);
  if (skipField.empty()) return false;
  // The variable's value is converted strictly, so a value that is no truth value raises here.
  const bool current = utils::TextToBoolStrict(GetVariable(ReferencedName(skipField)));
  return current == TruthField(run, 6);
}

void RunDisplayDialog(ScriptRun& run) {
  if (SkipDisplay(run)) return;
  DialogHost& host = GetDialogHost();
  DialogCommandState& state = run.dialogs;
  // The line number is the pool key, so each Display Dialog line has its own dialog.
  const std::string key = std::to_string(run.CurrentLine());
  state.currentDialogKey = key;
  // Texts left changed by the previous dialog are restored before this one is prepared.
  if (!state.pendingRestoreKey.empty()) {
    host.RestoreDialogTexts(state.pendingRestoreKey);
    state.pendingRestoreKey.clear();
  }
  host.PrepareDialog(key);
  std::int64_t answer = 0;
  if (run.flow.inWizardLoop) {
    // A wizard loop shows the dialog modally whatever field 3 says, and marks its texts to be
    // restored at the next Display Dialog.
    answer = host.ShowPoolDialog(key, state.customAnswer, true);
    state.pendingRestoreKey = key;
  } else {
    const bool modal = TruthField(run, 3);
    answer = host.ShowPoolDialog(key, state.customAnswer, modal);
    // A silent run answers next at once and leaves no window behind, modal or not.
    if (modal || Silent()) {
      run.modelessDialogHandle = 0;
      host.SetModelessDialogHandle(0);
      DefineWindowHandle(0, "Display Dialog");
      state.pendingRestoreKey = key;
    } else {
      // For a modeless dialog the host's answer is the window handle. It is published in
      // WINDOWHANDLE, and the answer becomes 0 so the result reads NOTMODAL.
      run.modelessDialogHandle = static_cast<std::uint64_t>(answer);
      host.SetModelessDialogHandle(run.modelessDialogHandle);
      DefineWindowHandle(run.modelessDialogHandle, "Display Dialog");
      answer = 0;
    }
  }
  const std::string resultName = RawField(run, 2);
  if (!resultName.empty())
    WriteResultVariable(resultName, DialogResultText(answer, state.customAnswer), run.command);
  if (run.flow.inWizardLoop) {
    // Answer 2 sets direction 0, 6 sets 1 and 7 sets -1; any other answer leaves the direction as
    // it was.
    if (answer == 2) run.wizardDirection = 0;
    if (answer == 6) run.wizardDirection = 1;
    if (answer == 7) run.wizardDirection = -1;
  }
}

void RunHideDialog(ScriptRun& run) {
  // The host is asked to hide the dialog under the key "temp", not under the current dialog's key.
  GetDialogHost().HidePoolDialog("temp");
  DialogCommandState& state = run.dialogs;
  if (!state.currentDialogKey.empty()) {
    // The hidden dialog's texts are restored by the next Display Dialog.
    state.pendingRestoreKey = state.currentDialogKey;
    state.currentDialogKey.clear();
  }
  run.modelessDialogHandle = 0;
  GetDialogHost().SetModelessDialogHandle(0);
  DefineWindowHandle(0, "Hide Dialog");
}

void RunMessageBox(ScriptRun& run) {
  const std::string caption = TranslatedField(run, 1, 1);
  const std::string message = TranslatedField(run, 2, 2);
  // The code fields are converted before the silent test, so a bad icon or button field raises
  // even in silent mode.
  const int flags = ScriptMessageBoxFlags(IntegerField(run, 3), IntegerField(run, 4));
  if (Silent()) return;
  int answer = 0;
  // There are at most three tries. Answers 0, 0, 0 fall back to the flags' default answer, while 0
  // then 1 stops at the second try with "OK".
  for (int tries = 0; answer == 0 && tries < kMessageBoxTries; ++tries)
    answer = ui::ShowMessageBoxDirect(message, caption, flags);
  if (answer == 0) answer = ui::DefaultAnswer(flags);
  const std::string resultName = RawField(run, 5);
  if (!resultName.empty())
    WriteResultVariable(resultName, MessageBoxAnswerText(answer), run.command);
}

void RunPromptForText(ScriptRun& run) {
  const std::string caption = TranslatedField(run, 1, 1);
  const std::string prompt = TranslatedField(run, 3, 2);
  if (Silent()) return;
  WriteResultVariable(RawField(run, 2), ui::InputBoxText(caption, prompt, ""), run.command);
}

void RunBrowseForFolder(ScriptRun& run) {
  const std::string caption = TranslatedField(run, 1, 1);
  if (Silent()) return;
  std::string folder;
  ui::SelectFolderDialog2(caption, CleanedField(run, 2), folder, true, 0);
  WriteResultVariable(RawField(run, 3), utils::IncludeDelimiterIfAny(folder), run.command);
}

void RunBrowseForFile(ScriptRun& run) {
  const std::string title = TranslatedField(run, 1, 1);
  const std::string filter = TranslatedField(run, 7, 2);
  if (Silent()) return;
  std::string file;
  if (!ui::ChooseFileDialog(file, filter, ExpandedField(run, 5), title, CleanedField(run, 6),
                            TruthField(run, 3)))
    file.clear();
  WriteResultVariable(RawField(run, 4), file, run.command);
}

}  // namespace

// A code outside its table adds nothing. For example, icon 9 with button 1 gives only kButtonsOk.
int ScriptMessageBoxFlags(std::int64_t iconCode, std::int64_t buttonCode) {
  static constexpr std::array<int, 4> kIcons = {ui::kIconInformation, ui::kIconQuestion,
                                                ui::kIconWarning, ui::kIconError};
  static constexpr std::array<int, 6> kButtons = {2,
                                                  ui::kButtonsOk,
                                                  ui::kButtonsOkCancel,
                                                  ui::kButtonsRetryCancel,
                                                  ui::kButtonsYesNo,
                                                  ui::kButtonsYesNoCancel};
  int flags = 0;
  if (iconCode >= 0 && iconCode < static_cast<std::int64_t>(kIcons.size()))
    flags |= kIcons[static_cast<size_t>(iconCode)];
  if (buttonCode >= 0 && buttonCode < static_cast<std::int64_t>(kButtons.size()))
    flags |= kButtons[static_cast<size_t>(buttonCode)];
  return flags;
}

std::string MessageBoxAnswerText(int answer) {
  static constexpr std::array<const char*, 8> kTexts = {"",      "OK",     "CANCEL", "ABORT",
                                                        "RETRY", "IGNORE", "YES",    "NO"};
  // Any answer outside 0 to 7 gives empty text, as 0 does. For example, 6 gives "YES".
  return answer >= 0 && answer < static_cast<int>(kTexts.size())
             ? kTexts[static_cast<size_t>(answer)]
             : "";
}

// Answer 8 returns the custom answer in upper case. Any other unlisted code is returned as its
// number, so 3 gives "3".
std::string DialogResultText(std::int64_t answer, const std::string& customAnswer) {
  switch (answer) {
    case 0:
      return "NOTMODAL";
    case 2:
      return "CANCEL";
    case 6:
      return "NEXT";
    case 7:
      return "BACK";
    case 8:
      return utils::UpperCase(customAnswer);
    default:
      return std::to_string(answer);
  }
}

ProgressStepTime ModelessProgressStepTime(const std::string& command, bool nativeEngineOn) {
  static const std::array<const char*, 21> kWithoutStep = {
      "Install Files",        "Create Link",        "Create File Type",
      "Create Folder",        "Create Shortcut",    "Advertised Shortcut",
      "Set Access Control",   "Set Owner",          "Set Group",
      "Reboot Computer",      "Reboot and Resume",  "Reboot and Login",
      "Write to Binary File", "Rename File/Folder", "Delete Files",
      "Run Program",          "Run Program As",     "File Bag",
      "Download File",        "Display Dialog",     "Hide Dialog"};
  // Command names are matched exactly, with case, against the list.
  for (const char* name : kWithoutStep)
    if (command == name) return ProgressStepTime::kNone;
  if (command == "Edit INI File")
    return nativeEngineOn ? ProgressStepTime::kNone : ProgressStepTime::kAfter;
  if (command == "Set 64 Bit Mode") return ProgressStepTime::kAfter;
  return ProgressStepTime::kBefore;
}

void RefreshModelessProgress(ScriptRun& run) {
  // Progress is shown this way only while a modeless dialog is open.
  if (run.modelessDialogHandle == 0) return;
  DialogCommandState& state = run.dialogs;
  const std::string text = GetVariable("PROGRESSTEXT");
  // PROGRESS is read strictly, so a value that is no integer raises here.
  const std::int64_t position = StrictInteger(GetVariable("PROGRESS"));
  // Unchanged text and position skip both the report and the wait, so repeated calls cost little.
  if (text == state.lastProgressText && position == state.lastProgressPosition) return;
  state.lastProgressText = text;
  state.lastProgressPosition = position;
  // The position is reported against a total of 100.
  ReportThreadProgress(text, position, 100, 0);
  WaitForThread(nullptr);
}

void RegisterDialogCommands(CommandTable& table) {
  table.Set("Display Dialog", RunDisplayDialog);
  table.Set("Hide Dialog", RunHideDialog);
  table.Set("MessageBox", RunMessageBox);
  table.Set("Prompt for Text", RunPromptForText);
  table.Set("Browse for Folder", RunBrowseForFolder);
  table.Set("Browse for File", RunBrowseForFile);
}

}  // namespace engine
