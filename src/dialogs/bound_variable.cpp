/*
 * Maps a control's Hint to the upper-cased name of its variable and reads that variable's expanded
 * value, either as an optional or with an empty string standing for an undefined variable.
 */
#include "dialogs/bound_variable.h"

#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_references.h"
#include "engine/variables/variable_store.h"
#include "utils/text_case.h"

namespace dialogs {

std::string BoundVariableName(std::string_view hint) {
  std::string inside = engine::VariableNameOf(hint);
  // When the Hint is not in the "$NAME$" form the inside is empty, so the whole Hint is
  // upper-cased instead.
  return utils::UpperCase(inside.empty() ? hint : std::string_view(inside));
}

std::optional<std::string> ResolveVariableReferenceOrNothing(std::string_view name) {
  std::string variable = BoundVariableName(name);
  if (variable.empty() || !engine::VariableExists(variable)) return std::nullopt;
  return engine::ExpandVariables(engine::GetVariable(variable));
}

std::string ResolveVariableReference(std::string_view name) {
  return ResolveVariableReferenceOrNothing(name).value_or(std::string());
}

}  // namespace dialogs
