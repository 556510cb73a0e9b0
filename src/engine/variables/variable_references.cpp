#include "engine/variables/variable_references.h"

#include "engine/variables/variable_store.h"

namespace engine {

std::string VariableNameOf(std::string_view text) {
  if (text.size() < 3 || text.front() != '$') return {};
  if (text.find('$', 1) != text.size() - 1) return {};
  return std::string(text.substr(1, text.size() - 2));
}

bool CheckVariableReference(std::string_view text, bool referenceOnly) {
  const std::string name = VariableNameOf(text);
  if (referenceOnly) return name.empty() || VariableExists(name);
  return VariableExists(name.empty() ? text : std::string_view(name));
}

}  // namespace engine
