/*
 * Performs a Create Shortcut record on the engine thread. It makes the folders the shortcut needs
 * and reports the shortcut's fixed progress weight. It then builds the shortcut inside the retry
 * loop, recording each created file and putting aside anything in the way so a rollback can
 * restore it. Links that were made are remembered for the shell refresh before the abort check, so
 * they are kept even when the action is aborted.
 */
#include "native/install/shortcut_action.h"

#include <cerrno>
#include <utility>

#include "engine/support/shell_refresh.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "native/actions/bundle_writers.h"
#include "native/install/native_actions.h"
#include "native/install/native_processors.h"
#include "native/install/native_thread.h"
#include "native/install/undo_log.h"
#include "utils/locations.h"
#include "utils/path_text.h"

namespace native {
namespace {

constexpr std::int64_t kShortcutWeight = 10240;

}  // namespace

bool CreateShortcutAction(NativeThread& thread, const std::vector<std::string>& record) {
  std::vector<std::string> fields = record;
  // Padded to nine fields, so a short record reads empty text for the missing ones instead of
  // going out of range.
  fields.resize(std::max<size_t>(fields.size(), 9));
  const std::string path = utils::IncludeDelimiterIfAny(fields[2]) + fields[0];
  const std::string& arguments = fields[4];
  if (!arguments.empty()) {
    if (!NativeCreateFolder(thread, path + ".app/Contents/Resources/") ||
        !NativeCreateFolder(thread, path + ".app/Contents/MacOS/"))
      return false;
  } else if (!NativeCreateFolder(thread, fields[2])) {
    return false;
  }
  if (!AdvanceNativeProgress(thread, kShortcutWeight, path)) return false;

  std::vector<std::string> links;
  std::string backup;
  ShortcutSetting setting;
  setting.uninstallLink = engine::GetVariable("UNINSTALLLINK");
  setting.runtimeExecutable = utils::StubParamStr(0);
  setting.recordCreatedFile = [](const std::string& file) {
    UndoLog().LogNativeAction("Create File", file);
  };
  setting.clearWay = [&backup](const std::string& inTheWay) { PutAside(inTheWay, backup); };
  setting.shortcutLinks = &links;
  const RetryOutcome outcome = RunRetryLoop(
      thread, path,
      [&] {
        std::string errorText;
        if (BuildShortcut(fields[3], fields[5], path, arguments, fields[1], fields[6], fields[8],
                          fields[7], setting, errorText))
          return 0;
        // A zero answer means success to the retry loop, so a failure that left errno at 0 is
        // answered as EIO.
        const int error = errno != 0 ? errno : EIO;
        // Whatever this attempt put aside goes back before the next try or the give-up, and backup
        // is emptied so the next attempt starts with none.
        PutBack(path, std::exchange(backup, std::string()));
        return error;
      },
      [] { return false; });
  for (size_t i = 0; i + 1 < links.size(); i += 2)
    engine::RememberShortcutLink(links[i], links[i + 1]);
  if (outcome.aborted) return false;
  if (outcome.done) engine::WriteSetupLog("        < " + path + " >");
  return true;
}

}  // namespace native
