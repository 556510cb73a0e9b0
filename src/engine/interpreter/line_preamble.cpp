#include "engine/interpreter/line_preamble.h"

#include <vector>

#include "engine/engine_globals.h"
#include "engine/hosts/bootstrap.h"
#include "engine/interpreter/predefined_variables.h"
#include "engine/interpreter/script_run.h"
#include "engine/interpreter/translations.h"
#include "engine/support/engine_cache.h"
#include "engine/support/folder_tree.h"
#include "engine/support/message_pump.h"
#include "engine/support/tick_count.h"
#include "engine/support/trace_log.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "utils/path_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

constexpr std::uint32_t kPumpInterval = 315;

void RefreshSettings() {
  SetLogFileName(GetVariable("LOGGED"));
  Globals().silentMode = utils::TextToBoolStrict(GetVariable("SILENT"));
  SetCaptionTitle(GetVariable("TITLE"));
  SetHideProductInCaption(utils::SameText(GetVariable("PELKLOGO"), "TRUE"));
}

void ApplyOverrideCache(ScriptRun& run) {
  std::string requested = GetVariable("OVERRIDECACHE");
  if (requested.empty() || requested == run.currentOverrideCache) return;
  std::string folder = utils::IncludeDelimiterIfAny(requested);
  std::vector<std::string> created;
  bool ok = false;
  try {
    ok = CreateFolderTree(folder, created);
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok) {
    SetVariable("OVERRIDECACHE", folder, "Inject Override Command Line");
    GetBootstrap().BootStrap(false);
    run.currentOverrideCache = GetVariable("OVERRIDECACHE");
  } else {
    SetVariable("OVERRIDECACHE", "", "Failed Cache Override");
    run.currentOverrideCache.clear();
  }
  // The folder was only probed; the engine creates what it needs when it writes there.
  RemoveCreatedFolders(created);
}

void DefineEngineCacheNames(const std::string& setupName) {
  std::string base = GetEngineCacheFolder(utils::TextToBoolStrict(GetVariable("ALLUSERS"))) +
                     Globals().database.revisionCode + "/";
  SetVariable("UNINSTALLLINK", base + setupName + ".app", "Bootstrap");
  DefineVariable("ENGINECACHE", base, "Initialization");
}

}  // namespace

void RunLinePreamble(ScriptRun& run, std::uint32_t& lastPumpTick, const std::string& setupName) {
  std::uint32_t now = TickCount();
  if (TicksSince(lastPumpTick, now) >= kPumpInterval) {
    PumpMessages();
    lastPumpTick = TickCount();
  }
  RefreshSettings();
  ApplyOverrideCache(run);
  DefineDateAndTime();
  ReloadTranslationsIfChanged(run);
  DefineEngineCacheNames(setupName);
}

void RefreshAbortVariable() {
  bool cancelled = utils::TextToBoolStrict(GetVariable("PELK_IsCancelled"));
  SetVariable("ABORT", utils::BoolToUpperText(cancelled), "Cancel State");
}

}  // namespace engine
