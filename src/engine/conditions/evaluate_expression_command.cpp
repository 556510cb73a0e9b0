/*
 * Binds the "Evaluate Expression" command. The expression is expanded with its values as quoted
 * operands and then evaluated, and the answer is stored in the named variable.
 */
#include "engine/conditions/evaluate_expression_command.h"

#include <string>

#include "engine/conditions/condition_evaluator.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"

namespace engine {
namespace {

constexpr std::string_view kSourceTag = "Evaluate Expression Action";

}  // namespace

void RunEvaluateExpression(std::string_view expression, std::string_view resultName) {
  const std::string answer = EvaluateCondition(ExpandVariablesQuoted(expression));
  // Defining the variable first lets a name that does not exist yet receive the answer. Both
  // writes carry the same source tag.
  if (!VariableExists(resultName)) DefineVariable(resultName, "", kSourceTag);
  SetVariable(resultName, answer, kSourceTag);
}

void RegisterEvaluateExpressionCommand(CommandTable& table) {
  // Field 1 is the expression and field 2 the result name, both read through run.Field.
  table.Set("Evaluate Expression",
            [](ScriptRun& run) { RunEvaluateExpression(run.Field(1), run.Field(2)); });
}

}  // namespace engine
