/*
 * Reports an error that ended the script, or a failed check before the first line, in two ways.
 * The reason always goes to the trace log. Unless the run is silent, a message box also shows it
 * with the source file and line number, looked up in the database's source locations.
 */
#include "engine/interpreter/runtime_error_box.h"

#include "engine/engine_globals.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/interpreter_support.h"
#include "engine/support/trace_log.h"
#include "engine/support/wizard_caption.h"
#include "ui/message_box.h"
#include "utils/runtime_messages.h"

namespace engine {
namespace {

struct SourcePlace {
  std::string file;
  int lineNumber = 0;  // 1-based; 0 when the line has no recorded location
};

SourcePlace SourcePlaceOf(size_t line) {
  const auto& locations = Globals().database.sourceLocations;
  // A line past the recorded locations gives lineNumber 0, which both reporters treat as no
  // location to show.
  if (line >= locations.size()) return {};
  return {SourceFileOfLocation(locations[line], false), SourceLineOfLocation(locations[line]) + 1};
}

void ShowErrorBox(const SourcePlace& place, const std::string& message) {
  // Silent mode suppresses only the box; the trace line has already been written by the caller.
  if (Globals().silentMode) return;
  std::string text = utils::RuntimeMessage(utils::msgRuntimeErrorInScript);
  if (place.lineNumber > 0)
    text += "\n\nSource File: " + place.file + "\nLine Number: " + std::to_string(place.lineNumber);
  text += "\n\n" + message;
  ui::ShowMessageBox(text, GetWizardCaption(), ui::kButtonsOk | ui::kIconError);
}

}  // namespace

void ReportScriptError(const ScriptRun& run, const std::string& message) {
  ReportFailureReason("    " + utils::RuntimeMessage(utils::msgRuntimeErrorInScript) + " " +
                      message);
  // CurrentLine is programCounter minus one, which has meaning only after a fetch, so lineFetched
  // decides whether a place is looked up.
  ShowErrorBox(run.lineFetched ? SourcePlaceOf(run.CurrentLine()) : SourcePlace{}, message);
}

void ReportFailedScriptCheck(size_t line, const std::string& message) {
  const SourcePlace place = SourcePlaceOf(line);
  std::string trace = "    The script check failed: " + message;
  if (place.lineNumber > 0)
    trace +=
        " (Source File: " + place.file + ", Line Number: " + std::to_string(place.lineNumber) + ")";
  ReportFailureReason(trace);
  ShowErrorBox(place, message);
}

}  // namespace engine
