#include "engine/interpreter/runtime_error_box.h"

#include "engine/engine_globals.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/interpreter_support.h"
#include "engine/support/trace_log.h"
#include "engine/support/wizard_caption.h"
#include "ui/message_box.h"
#include "utils/runtime_messages.h"

namespace engine {

void ReportScriptError(const ScriptRun& run, const std::string& message) {
  std::string text = utils::RuntimeMessage(utils::msgRuntimeErrorInScript);
  WriteSetupLog("    " + text + " " + message);
  if (Globals().silentMode) return;
  const auto& locations = Globals().database.sourceLocations;
  if (run.lineFetched && run.CurrentLine() < locations.size()) {
    const std::string& location = locations[run.CurrentLine()];
    text += "\n\nSource File: " + SourceFileOfLocation(location, false) +
            "\nLine Number: " + std::to_string(SourceLineOfLocation(location) + 1);
  }
  text += "\n\n" + message;
  ui::ShowMessageBox(text, GetWizardCaption(), ui::kButtonsOk | ui::kIconError);
}

}  // namespace engine
