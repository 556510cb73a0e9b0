#include "engine/variables/compiler_variables.h"

#include "engine/engine_globals.h"
#include "utils/text_case.h"

namespace engine {
HashExpansion ExpandCompilerVariablesBounded(std::string_view text,
                                             const std::vector<std::string>& pairs) {
  HashExpansion expansion{std::string(text)};
  std::string& result = expansion.text;
  if (result.find('#') == std::string::npos) return expansion;
  for (int pass = 0; pass < kHashExpansionMaxPasses; ++pass) {
    std::string before = result;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
      result = utils::ReplaceAllIgnoreCase(result, "#" + pairs[i] + "#", pairs[i + 1]);
      if (result.size() > kHashExpansionMaxLength) {
        result = std::move(before);
        expansion.boundReached = true;
        return expansion;
      }
    }
    if (result.find('#') == std::string::npos || result == before) return expansion;
  }
  expansion.boundReached = true;
  return expansion;
}

std::string ExpandCompilerVariablesWith(std::string_view text,
                                        const std::vector<std::string>& pairs) {
  return ExpandCompilerVariablesBounded(text, pairs).text;
}

std::string ExpandCompilerVariables(std::string_view text) {
  return ExpandCompilerVariablesWith(text, Globals().database.compilerVariables);
}

}  // namespace engine
