#include "stub/dialog_preload.h"

#include "dialogs/dialog_pool.h"
#include "engine/engine_globals.h"
#include "engine/support/dialog_file_path.h"

namespace stub {

void PreloadDialogs(const engine::ScriptLists& script, const engine::ParameterLists& parameters) {
  dialogs::InitDialogPool(engine::Globals().supportFolder, true);
  for (size_t i = 0; i < script.commands.size(); ++i) {
    if (script.commands[i] != "Display Dialog" || script.commentFlags[i] == "C") continue;
    std::string name = engine::GetScriptParameter(parameters, script.keys[i], 1);
    dialogs::LoadPoolDialog(std::to_string(i), engine::DialogFilePath(name));
  }
}

}  // namespace stub
