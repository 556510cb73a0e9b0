#include "engine/checker/compile_script.h"

#include <exception>

#include "engine/checker/checker_steps.h"
#include "engine/variables/variable_store.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace checker {
namespace {

// The names a script may use before any of its lines stores into them. They differ from the
// interpreter's predefined variables on purpose.
constexpr const char* kKnownNames[] = {"CHARSET_OVERRIDE",
                                       "PELK_TIMEOUT",
                                       "GPOPATH",
                                       "SETUPPATH",
                                       "NATIVE_ENGINE",
                                       "NATIVE_OLDLOG",
                                       "NATIVE_LOGGING",
                                       "NATIVE_ROLLBACK",
                                       "NATIVE_HARDLINK",
                                       "NATIVE_ERROR",
                                       "NATIVE_OVERWRITE",
                                       "NATIVE_OVERWRITE_OLDER",
                                       "NATIVE_OVERRIDE_PERMISSIONS",
                                       "NATIVE_OVERRIDE_NON_RESTORABLE_PERMISSIONS",
                                       "NATIVE_PROGRESS",
                                       "DELAYUNTIL_APPLYCHANGES",
                                       "PELK_COMPRESSCACHE",
                                       "PELK_DISABLEROLLBACK",
                                       "PELK_DISABLEVISTARESTARTMANAGER",
                                       "IISHOST",
                                       "OVERRIDECACHE",
                                       "PELKLOGO",
                                       "TIME",
                                       "DATE",
                                       "NEWINSTANCE",
                                       "SELECTED",
                                       "WINDOWHANDLE",
                                       "EXEDIR",
                                       "EXEFILE",
                                       "UNINSTALLLINK",
                                       "ENGINECACHE",
                                       "COPYWEBLOCK",
                                       "ABORT",
                                       "SILENT",
                                       "LOGGED",
                                       "CMDLINE",
                                       "REBOOTNOW",
                                       "SFXPATH",
                                       "SFXFILE",
                                       "LASTERROR",
                                       "PROGRESSMODE",
                                       "CUSTOM_TASKBAR_PROGRESS_ENABLED",
                                       "CUSTOM_TASKBAR_PROGRESS_PERCENT",
                                       "CUSTOM_TASKBAR_PROGRESS_MAX",
                                       "PROGRESSTEXT",
                                       "PROGRESS",
                                       "LICENSE",
                                       "USERNAME",
                                       "USERCOMPANY",
                                       "REBOOTCOMPUTER",
                                       "RUNAPP",
                                       "WIZARD",
                                       "FX",
                                       "FXGROUND",
                                       "FXTIME",
                                       "VERSION",
                                       "TARGETDIR",
                                       "STARTMENU",
                                       "ADVERTISE",
                                       "ALLUSERS",
                                       "COMPLETE",
                                       "MINIMUM",
                                       "PERSONALIZED",
                                       "GLASS",
                                       "ISNT",
                                       "MODIFY",
                                       "REPAIR",
                                       "REMOVE",
                                       "DATADIR",
                                       "PRODUCTCODE",
                                       "REVISIONCODE",
                                       "ROOTDIR",
                                       "MAINTENANCE",
                                       "NEWLINE",
                                       "NEEDSUPGRADE",
                                       "RECOMMENDEDUPGRADE",
                                       "TITLE",
                                       "COMPANY",
                                       "TEMPDIR",
                                       "PLATFORM",
                                       "PLATFORMFULL",
                                       "NOGUI",
                                       "SUPPORTDIR",
                                       "MSIFILE",
                                       "LANGUAGE",
                                       "ABORTONERROR",
                                       "ABORTEDONERROR",
                                       "SAVEDATA"};
static_assert(std::size(kKnownNames) == 88);

}  // namespace

std::optional<CheckFailure> CollectLabels(const CheckedScript& script, LabelLines& labels) {
  for (size_t line = 0; line < script.LineCount(); ++line) {
    if (script.Command(line) != "Label") continue;
    if (!labels.Add(static_cast<std::uint32_t>(line), script.LabelNames()))
      return CheckFailure{static_cast<std::int32_t>(line),
                          "LABEL re-defined: " + std::string(script.Field(line, 1))};
  }
  return std::nullopt;
}

void DefinePersistentVariables(const CheckedScript& script) {
  for (size_t line = 0; line < script.LineCount(); ++line) {
    if (script.Command(line) != "Set Variable") continue;
    const std::string_view field = script.Field(line, 1);
    const size_t marker = field.find(kPersistentMarker);
    if (marker == std::string_view::npos) continue;
    const std::string name(field.substr(0, marker));
    if (utils::TextToBoolDefault(field.substr(marker + kPersistentMarker.size()), false) &&
        !VariableExists(name))
      DefineKnownName(name);
  }
}

std::optional<CheckFailure> CheckWizardLoops(const CheckedScript& script) {
  bool inside = false;
  for (size_t line = 0; line < script.LineCount(); ++line) {
    if (script.IsCommentedOut(line)) continue;
    const std::string_view command = script.Command(line);
    if (command == "Wizard Loop") {
      inside = true;
    } else if (command == "End") {
      inside = false;
    } else if (inside && command != "Display Dialog" && command != "Comment" &&
               command != "Ignore") {
      return CheckFailure{static_cast<std::int32_t>(line),
                          "Statements other than DISPLAY DIALOG not allowed inside WIZARD LOOP"};
    }
  }
  return std::nullopt;
}

namespace {

std::optional<CheckFailure> RunSteps(const CheckedScript& script) {
  if (auto failure = CheckScopes(script)) return failure;
  LabelLines labels;
  if (auto failure = CollectLabels(script, labels)) return failure;
  DefinePersistentVariables(script);
  if (auto failure = CheckLineRules(script, labels)) return failure;
  return CheckWizardLoops(script);
}

}  // namespace
}  // namespace checker

std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                           std::string& message) {
  return CompileScript(script, parameters, FindLineKeys(script.keys, parameters), message);
}

std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                           const std::vector<LineKeyPlace>& keyPlaces, std::string& message) {
  ClearVariables();
  for (const char* name : checker::kKnownNames) checker::DefineKnownName(name);
  message = "Script compiled successfully";
  const checker::CheckedScript checked(script, parameters, keyPlaces);
  if (auto failure = checker::RunSteps(checked)) {
    message = std::move(failure->message);
    return failure->answer;
  }
  return kScriptSound;
}

bool IsLegalFileName(std::string_view text) {
  const size_t separator = text.find_last_of("/\\");
  if (separator != std::string_view::npos) text.remove_prefix(separator + 1);
  return text.find_first_of("\\/:*?\"<>|") == std::string_view::npos;
}

}  // namespace engine
