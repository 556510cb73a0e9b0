/*
 * Evaluates the condition written on a script line. Field 1 names a variable, field 2 gives the
 * operator and field 3 gives the value. The result is handed with field 4 to ConditionHolds.
 */
#include "engine/conditions/condition_operators.h"
#include "engine/control_flow/control_flow.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/script_text.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_references.h"
#include "engine/variables/variable_store.h"

namespace engine {

bool LineConditionHolds(const ScriptRun& run) {
  std::string variable = run.Field(1);
  const std::string op = run.Field(2);
  std::string value = run.Field(3);
  // Variable and value text are translated only when a language is in force, and both are keyed by
  // field 0.
  if (!run.currentLanguage.empty()) {
    const std::string key = run.Field(0);
    variable = TranslateScriptText(variable, key, 1);
    value = TranslateScriptText(value, key, 2);
  }
  bool result = false;
  if (op == kVariableDefinedOperator) {
    result = VariableExists(variable);  // the bare name, as written
  } else {
    // When VariableNameOf yields nothing, the text itself is taken as the name. Both sides are
    // expanded before the comparison.
    std::string name = VariableNameOf(variable);
    if (name.empty()) name = variable;
    result = CompareConditionValues(op, ExpandVariables(GetVariable(name)), ExpandVariables(value));
  }
  return ConditionHolds(result, run.Field(4));
}

}  // namespace engine
