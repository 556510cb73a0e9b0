/*
 * Checks and resolves references written as one "$NAME$" placeholder or as a bare name; a found
 * value has its own placeholders expanded, and a missing variable is told apart so each resolver
 * picks its own fallback.
 */
#include "engine/variables/variable_references.h"

#include <optional>

#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"

namespace engine {
namespace {

std::optional<std::string> ResolvedValue(std::string_view text) {
  const std::string inside = VariableNameOf(text);
  // "$A" is no placeholder, so the whole text "$A" is then looked up as a name.
  const std::string_view name = inside.empty() ? text : std::string_view(inside);
  if (!VariableExists(name)) return std::nullopt;
  return ExpandVariables(GetVariable(name));
}

}  // namespace

std::string VariableNameOf(std::string_view text) { return std::string(VariableNameIn(text)); }

std::string_view VariableNameIn(std::string_view text) {
  if (text.size() < 3 || text.front() != '$') return {};
  // The first "$" after the opening one must be the last byte: in "$A$$B$" it stands at 2, not 5.
  if (text.find('$', 1) != text.size() - 1) return {};
  return text.substr(1, text.size() - 2);
}

bool CheckVariableReference(std::string_view text, bool referenceOnly) {
  return CheckVariableReference(text, referenceOnly,
                                [](std::string_view name) { return VariableExists(name); });
}

std::string ResolveVariableReference(std::string_view text) {
  return ResolvedValue(text).value_or(std::string());
}

std::string ResolveVariableReferenceOrMarker(std::string_view text) {
  return ResolvedValue(text).value_or(kNoVariableMarker);
}

}  // namespace engine
