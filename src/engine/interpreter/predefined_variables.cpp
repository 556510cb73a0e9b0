/*
 * Defines the variables a script finds before its first line, in three groups: the progress and
 * cancel protocol, the pre-initialization defaults, and the main initialization set. Each group
 * goes through DefineVariable with a tag naming the group. DefineDateAndTime is also called by the
 * line preamble whenever the clock's second turns or DATE or TIME changed. It returns the new
 * versions so the preamble can record them as seen. Every value here is either fixed text or taken
 * from the engine globals and the run's paths.
 */
#include "engine/interpreter/predefined_variables.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "engine/engine_globals.h"
#include "engine/support/tick_count.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "utils/locations.h"
#include "utils/path_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

constexpr const char* kInit = "Initialization";

// The tag defaults to "Initialization"; the progress group and the pre-initialization group pass
// their own tags.
void Define(const char* name, const std::string& value, const char* tag = kInit) {
  DefineVariable(name, value, tag);
}

// Defines the name only when no variable of that name exists yet, so a value given before this
// group runs stays in place.
void DefineIfMissing(const char* name, const std::string& value) {
  if (!VariableExists(name)) Define(name, value);
}

// The short date (with four year digits) and the long time, as the script's DATE and TIME.
std::string FormatNow(bool date) {
  // localtime_r fills the caller's own tm, so no shared static buffer is used.
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[64];
  // strftime returns the number of characters written, and the string is built from exactly that
  // many. The date form is month/day/four-digit year and the time form is 24-hour
  // hours:minutes:seconds, both far below the 64-character buffer.
  size_t n = date ? std::strftime(text, sizeof text, "%m/%d/%Y", &parts)
                  : std::strftime(text, sizeof text, "%H:%M:%S", &parts);
  return std::string(text, n);
}

// parent_path drops the last component; for example "/a/b/tool" gives "/a/b", which
// IncludeDelimiterIfAny then ends with its delimiter.
std::string FolderWithDelimiter(const std::string& path) {
  return utils::IncludeDelimiterIfAny(std::filesystem::path(path).parent_path().string());
}

}  // namespace

void DefineProgressVariables() {
  // The tick is read once, so PELK_LastDelegateTick and PELK_LastActiveTick start with the same
  // value.
  std::string tick = std::to_string(TickCount());
  Define("PELK_thProgress", "0", "");
  Define("PELK_thMax", "100", "");
  Define("PELK_thMin", "0", "");
  Define("PELK_thProgressText", "", "");
  Define("PELK_thFinished", "FALSE", "");
  Define("PELK_thCancelled", "FALSE", "");
  Define("PELK_IsCancelled", "FALSE", "");
  Define("PELK_LastDelegateTick", tick, "");
  Define("PELK_LastActiveTick", tick, "");
}

void DefinePreInitializationVariables(const std::string& defaultTargetDir) {
  const char* tag = "Pre-Initialization";
  Define("TARGETDIR", defaultTargetDir, tag);
  Define("STARTMENU", Globals().database.productTitle, tag);
  // TRUE only when the effective user id is 0; the line preamble reads ALLUSERS with
  // TextToBoolStrict to choose the engine-cache scope.
  Define("ALLUSERS", utils::BoolToUpperText(::geteuid() == 0), tag);
}

DateAndTimeVersions DefineDateAndTime() {
  // DATE is written before TIME, and both versions are returned.
  const std::uint64_t date = DefineVariable("DATE", FormatNow(true), kInit);
  return {date, DefineVariable("TIME", FormatNow(false), kInit)};
}

void DefineInitializationVariables(const std::string& rootDir, const std::string& setupFilePath) {
  const auto& g = Globals();
  // Engine switches.
  Define("PELK_TIMEOUT", "10");
  Define("PELK_COMPRESS_INSTALLER_CACHE", "FALSE");
  Define("PELK_DISABLE_ROLLBACK", "FALSE");
  Define("PELK_DISABLE_VISTA_RESTART_MANAGER", "FALSE");
  Define("CHARSET_OVERRIDE", "");
  // NATIVE_ENGINE and OVERRIDECACHE are the only names in this group defined through
  // DefineIfMissing.
  DefineIfMissing("NATIVE_ENGINE", "TRUE");
  Define("NATIVE_LOGGING", "");
  Define("NATIVE_ROLLBACK", "TRUE");
  Define("NATIVE_HARDLINK", "TRUE");
  Define("NATIVE_ERROR", "PROMPT");
  Define("NATIVE_OVERWRITE", "PROMPT");
  Define("NATIVE_OVERWRITE_OLDER", "FALSE");
  Define("NATIVE_PROGRESS", "0");
  Define("DELAYUNTIL_APPLYCHANGES", "FALSE");
  Define("NATIVE_OVERRIDE_PERMISSIONS", "FALSE");
  Define("NATIVE_OVERRIDE_NON_RESTORABLE_PERMISSIONS", "FALSE");
  Define("IISHOST", "localhost");
  DefineIfMissing("OVERRIDECACHE", "");
  Define("PELKLOGO", "");
  Define("SELECTED", "0");
  Define("WINDOWHANDLE", "0");
  // Places.
  std::string exeFile =
      utils::ReplaceAllIgnoreCase(utils::StubParamStr(0), "/Library/zeltstub", "/MacOS/zeltstub");
  // EXEFILE is the stub's parameter 0 with "/Library/zeltstub" replaced by "/MacOS/zeltstub", case
  // ignored; EXEDIR is derived from that replaced path.
  Define("EXEFILE", exeFile);
  Define("EXEDIR", FolderWithDelimiter(exeFile));
  // Progress and results.
  Define("PROGRESSTEXT", "");
  Define("PROGRESSMODE", "");
  Define("CUSTOM_TASKBAR_PROGRESS_ENABLED", "FALSE");
  Define("CUSTOM_TASKBAR_PROGRESS_PERCENT", "0");
  Define("CUSTOM_TASKBAR_PROGRESS_MAX", "100");
  Define("ABORT", "FALSE");
  Define("PROGRESS", "0");
  Define("LASTERROR", "");
  Define("LICENSE", "FALSE");
  Define("USERNAME", "");
  Define("USERCOMPANY", "");
  Define("COPYWEBLOCK", "");
  Define("REBOOTCOMPUTER", "FALSE");
  // File kinds and wizard look.
  Define("APPEXTENSION", ".app");
  Define("BINEXTENSION", "");
  Define("IMGEXTENSION", ".icns");
  Define("DOWNEXTENSION", ".dmg");
  Define("RUNAPP", "TRUE");
  Define("WIZARD", "NEXT");
  Define("FX", "SLIDE");
  Define("FXGROUND", "BACKGROUND");
  Define("FXTIME", "1000");
  // Run facts.
  Define("VERSION", g.database.setupVersion);
  Define("SILENT", utils::BoolToUpperText(g.silentMode));
  // The line preamble passes any later change of LOGGED back to SetLogFileName.
  Define("LOGGED", LogFileName());
  Define("CMDLINE", g.commandLineText);
  Define("REBOOTNOW", "OK");
  const std::string& media = g.mediaSwitchValue;
  // SFXPATH and SFXFILE stay empty when no media switch value was given.
  std::string sfxPath = media.empty() ? std::string() : FolderWithDelimiter(media);
  Define("SFXPATH", sfxPath);
  Define("SFXFILE", media.empty() ? std::string() : utils::FileNameOf(media));
  std::string setupPath = !GetVariable("GPOPATH").empty() ? "$GPOPATH$"
                          : !sfxPath.empty()              ? "$SFXPATH$"
                                                          : "$EXEDIR$";
  // SETUPPATH holds a variable reference in $ form rather than a path. It is $GPOPATH$ when
  // GPOPATH is non-empty, else $SFXPATH$ when a media folder was found, else $EXEDIR$.
  Define("SETUPPATH", setupPath);
  Define("COMPLETE", "TRUE");
  Define("NEWLINE", "\n");
  // Setup modes.
  Define("MINIMUM", "FALSE");
  Define("PERSONALIZED", "FALSE");
  Define("MODIFY", "TRUE");
  Define("ISNT", "TRUE");
  Define("GLASS", "FALSE");
  Define("REPAIR", "FALSE");
  Define("REMOVE", "FALSE");
  // Product and system.
  Define("ROOTDIR", rootDir);
  Define("TITLE", g.database.productTitle);
  Define("COMPANY", g.database.companyName);
  Define("ADVERTISE", "FALSE");
  // The returned versions are not kept here. The preamble starts with every version unseen, so it
  // redefines DATE and TIME before the first line anyway.
  DefineDateAndTime();
  Define("TEMPDIR", g.engineTempDir);
  Define("NOGUI", "FALSE");
  Define("PLATFORMFULL", "MACOSARM");
  Define("PLATFORM", "MACOS");
  Define("ABORTONERROR", "TRUE");
  Define("ABORTEDONERROR", "FALSE");
  Define("SAVEDATA", "FALSE");
  Define("SUPPORTDIR", g.supportFolder);
  Define("MSIFILE", setupFilePath);
  Define("KRV_VERSION", "2.1");
}

}  // namespace engine
