/*
 * Decides what a wait does once its worker thread ended after a cancel: either the run ends with a
 * rollback, or ABORTEDONERROR is set and the script goes on.
 */
#include "engine/interpreter/cancelled_wait.h"

#include "engine/engine_globals.h"
#include "engine/hosts/native_rollback.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/variable_store.h"
#include "ui/message_box.h"
#include "utils/runtime_messages.h"
#include "utils/truth_values.h"

namespace engine {

bool HandleCancelledWait(ScriptRun& run, const std::string& cancelTag) {
  const bool alreadyAborted = utils::TextToBoolDefault(GetVariable("ABORTEDONERROR"), false);
  if (!alreadyAborted && !Globals().silentMode)
    ui::ShowMessageBoxFor(0, utils::RuntimeMessage(utils::msgSetupCancelled), GetWizardCaption(),
                          ui::kIconError);
  if (utils::TextToBoolDefault(GetVariable("ABORTONERROR"), false)) {
    // The rollback comes before EndLoop; true tells the waiting command to stop.
    GetNativeRollback().RollbackNativeChanges();
    run.EndLoop();
    return true;
  }
  SetVariable("ABORTEDONERROR", "TRUE", cancelTag);
  return false;
}

}  // namespace engine
