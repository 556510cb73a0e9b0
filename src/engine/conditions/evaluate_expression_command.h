#pragma once

#include <string_view>

namespace engine {

class CommandTable;

// "Evaluate Expression": every $NAME$ of the expression becomes its value as a quoted operand,
// the result ("TRUE", "FALSE" or "ERROR") goes into the result variable, defined first when
// missing.
void RunEvaluateExpression(std::string_view expression, std::string_view resultName);

// Installs the handler: field 1 the expression, field 2 the bare result-variable name.
void RegisterEvaluateExpressionCommand(CommandTable& table);

}  // namespace engine
