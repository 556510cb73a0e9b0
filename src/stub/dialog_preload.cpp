/*
 * Preloads the dialog of each active "Display Dialog" line into the dialog pool, keyed by its line
 * index, so the run finds them loaded. Prepared lines, when they fit the script, let lines that
 * cannot be that command skip the name comparison.
 */
#include "stub/dialog_preload.h"

#include "dialogs/dialog_pool.h"
#include "engine/engine_globals.h"
#include "engine/support/dialog_file_path.h"
#include "utils/errors.h"

namespace stub {

void PreloadDialogs(const engine::ScriptLists& script, const engine::ParameterLists& parameters,
                    const engine::PreparedLines* prepared) {
  dialogs::InitDialogPool(engine::Globals().supportFolder, true);
  const utils::TextListView commands = script.commands.View();  // every line is there
  // Prepared lines that do not fit this script could skip the wrong lines, so they are dropped and
  // every line is compared by name.
  if (prepared != nullptr && !prepared->Fits(script)) prepared = nullptr;
  const std::uint8_t dialog = engine::CommandTable::Instance().IndexOf("Display Dialog");
  for (size_t i = 0; i < script.commands.size(); ++i) {
    if (prepared != nullptr && !prepared->MayBe(i, dialog)) continue;
    if (commands[i] != "Display Dialog") continue;
    // The lists come from the setup database: a line without its flag or key is a broken one.
    if (i >= script.commentFlags.size() || i >= script.keys.size())
      throw utils::RuntimeError("Script line " + std::to_string(i + 1) +
                                " has no comment flag or parameter key");
    if (script.commentFlags[i] == "C") continue;
    // The dialog's name is parameter 1 of the line's key.
    std::string name = engine::GetScriptParameter(parameters, script.keys[i], 1);
    dialogs::LoadPoolDialog(std::to_string(i), engine::DialogFilePath(name));
  }
}

}  // namespace stub
