/*
 * Checks a script in a fixed order of steps. FirstWalk walks every line once for block scopes, the
 * loop variables that Next lines close, labels and Wizard Loop contents. CheckLineRules then
 * applies each command's rules against a names table. A Wizard Loop fault is reported only after
 * both of those steps. CheckScript gives each call a fresh KnownNames seeded with the fixed names,
 * runs the steps, turns the first failure into the answer and message, and returns the names left
 * known in every case. CompileScript reuses an outcome that the prepared lines already carry, or
 * else runs CheckScript, then refills the variable store with those names.
 */
#include "engine/checker/compile_script.h"

#include "engine/checker/checker_steps.h"
#include "engine/checker/scope_check.h"
#include "engine/engine_globals.h"
#include "engine/variables/variable_store.h"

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
// Pins the table at exactly 88 entries, so adding or removing a name without updating this count
// stops the build.
static_assert(std::size(kKnownNames) == 88);

// One walk over the lines for the steps before the line rules, whose faults rank in this order
// whatever their lines: the block scopes (the walk ends at the first), the labels, then after
// the line rules the Wizard Loop contents.
class FirstWalk {
 public:
  // Walks each line once, in order. A scope fault returns at once, but a label fault is only kept.
  // That way scope faults on later lines and the final block counts still outrank it.
  // Commented-out lines skip the scope check, the loop ends and the Wizard Loop state, but they
  // still register their labels.
  std::optional<CheckFailure> Run(const CheckedScript& script, LabelLines& labels) {
    for (size_t line = 0; line < script.LineCount(); ++line) {
      // The walk hands the same RoleCache to every RoleOf call, so what it holds lasts for the
      // whole walk.
      const Role role = script.RoleOf(line, unknownRoles_);
      const bool commentedOut = script.IsCommentedOut(line);
      if (!commentedOut) {
        // Only lines that ShapesBlocks picks reach the scope check, and its first failure ends the
        // walk.
        if (ShapesBlocks(role))
          if (auto failure = scopes_.Line(script, line, role)) return failure;
        // Recorded in line order, which the lower_bound search in CheckLineRules relies on. The
        // variable is whatever scopes_ reports as the loop just closed.
        if (role == Role::kNext) loopEnds_.push_back({line, scopes_.ClosedLoopVariable()});
        // Only the first Wizard Loop fault is kept, and after it the Wizard Loop state is no
        // longer updated.
        if (!wizardFault_) WizardLoopLine(line, role);
      }
      // Commented-out Label lines count too.
      if (role == Role::kLabel && !labelFault_ &&
          !labels.Add(static_cast<std::uint32_t>(line), script.LabelNames()))
        labelFault_ = CheckFailure{static_cast<std::int32_t>(line),
                                   "LABEL re-defined: " + std::string(script.Field(line, 1))};
    }
    // Block counts can only be judged once every line is seen, and an imbalance outranks any label
    // fault.
    if (auto failure = scopes_.Counts()) return failure;
    if (labelFault_) return labelFault_;
    return std::nullopt;
  }
  // The first line inside a Wizard Loop that is no dialog display.
  std::optional<CheckFailure> WizardLoopFault() const { return wizardFault_; }
  // Next lines that are not commented out, each paired with the loop variable that scopes_ gave
  // when the line was walked.
  const std::vector<LoopEnd>& LoopEnds() const { return loopEnds_; }

 private:
  // Tracks whether the walk is between a Wizard Loop line and the next End line. Inside, any role
  // other than dialog display, comment or ignore records a fault on that line.
  void WizardLoopLine(size_t line, Role role) {
    if (role == Role::kWizardLoop) {
      insideWizardLoop_ = true;
    } else if (role == Role::kEnd) {
      insideWizardLoop_ = false;
    } else if (insideWizardLoop_ && role != Role::kDisplayDialog && role != Role::kComment &&
               role != Role::kIgnore) {
      wizardFault_ =
          CheckFailure{static_cast<std::int32_t>(line),
                       "Statements other than DISPLAY DIALOG not allowed inside WIZARD LOOP"};
    }
  }

  RoleCache unknownRoles_;
  ScopeCheck scopes_;
  // Each holds only the first fault of its kind. Labels are reported from Run, while the Wizard
  // Loop fault waits until after the line rules.
  std::optional<CheckFailure> labelFault_, wizardFault_;
  std::vector<LoopEnd> loopEnds_;
  // Set by a Wizard Loop line and cleared by any End line.
  bool insideWizardLoop_ = false;
};

// The call order sets fault precedence. Scope and label faults from the walk come first, then the
// first line-rule fault, and only then a Wizard Loop fault, even when that fault sits on an
// earlier line. The labels and loop ends the walk builds feed the line rules.
std::optional<CheckFailure> RunSteps(const CheckedScript& script, KnownNames& names,
                                     size_t slices) {
  LabelLines labels;
  FirstWalk walk;
  if (auto failure = walk.Run(script, labels)) return failure;
  if (auto failure = CheckLineRules(script, labels, walk.LoopEnds(), names, slices)) return failure;
  return walk.WizardLoopFault();
}

}  // namespace
}  // namespace checker

CheckOutcome CheckScript(const ScriptLists& script, const ParameterLists& parameters,
                         const PreparedLines& prepared, const IncludeLevelsSource& includeLevels,
                         size_t slices, std::vector<std::uint32_t> endsRoom) {
  // Each call builds its own table, seeded in array order, so the fixed names lead the definition
  // order in knownNames.
  checker::KnownNames names;
  for (const char* name : checker::kKnownNames) names.Define(name);
  const checker::CheckedScript checked(script, parameters, prepared, includeLevels,
                                       std::move(endsRoom));
  // Starts as the sound answer. A failure replaces only the answer and message, and knownNames is
  // filled either way, holding the names known where the check stopped.
  CheckOutcome outcome{kScriptSound, "Script compiled successfully", {}};
  if (auto failure = checker::RunSteps(checked, names, slices)) {
    outcome.answer = failure->answer;
    outcome.message = std::move(failure->message);
  }
  outcome.knownNames = names.InOrder();
  return outcome;
}

std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                           const PreparedLines& prepared, std::string& message) {
  // The store is emptied before the outcome is read, so even after a failed check it holds nothing
  // but the check's names.
  ClearVariables();
  // A check stored on the prepared lines is reused as is. Otherwise the lambda reaches Globals()
  // for the include levels only if a line asks for them.
  const CheckOutcome outcome =
      prepared.check ? *prepared.check
                     : CheckScript(script, parameters, prepared, []() -> const utils::TextList& {
                         return Globals().database.includeLevels;
                       });
  // Names go in the outcome's definition order, each with an empty value and the tag
  // "Compilation".
  for (const std::string& name : outcome.knownNames) DefineVariable(name, "", "Compilation");
  message = outcome.message;
  return outcome.answer;
}

std::int32_t CompileScript(const ScriptLists& script, const ParameterLists& parameters,
                           std::string& message) {
  // Prepares the lines from the script's commands and keys with the parameters, then defers to the
  // overload above.
  return CompileScript(script, parameters, PrepareLines(script.commands, script.keys, parameters),
                       message);
}

// Only the last path segment is tested. For "dir/a:b", everything up to and including "/" is
// dropped, and "a:b" fails on ':'. An empty text, or one ending in a separator, leaves an empty
// segment, which passes.
bool IsLegalFileName(std::string_view text) {
  const size_t separator = text.find_last_of("/\\");
  if (separator != std::string_view::npos) text.remove_prefix(separator + 1);
  return text.find_first_of("\\/:*?\"<>|") == std::string_view::npos;
}

}  // namespace engine
