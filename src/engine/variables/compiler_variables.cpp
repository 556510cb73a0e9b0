/*
 * Expands "#NAME#" placeholders pass after pass, within bounds on the number of passes and on the
 * length. The two simpler functions drop the bound flag, and the last one supplies the database's
 * list.
 */
#include "engine/variables/compiler_variables.h"

#include "engine/engine_globals.h"
#include "utils/text_case.h"

namespace engine {

HashExpansion ExpandCompilerVariablesBounded(std::string_view text,
                                             const std::vector<std::string>& pairs) {
  HashExpansion expansion{std::string(text)};
  std::string& result = expansion.text;
  // Without a '#' nothing can match, so the copy is returned at once.
  if (result.find('#') == std::string::npos) return expansion;
  for (int pass = 0; pass < kHashExpansionMaxPasses; ++pass) {
    std::string before = result;
    // The test i + 1 < size skips a trailing name that has no value.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
      // Checked while replacing: one pass over many self-references could otherwise grow the
      // text by gigabytes before any check.
      auto replaced = utils::ReplaceAllIgnoreCaseWithin(result, "#" + pairs[i] + "#", pairs[i + 1],
                                                        kHashExpansionMaxLength);
      // This replacement would pass the length bound, so result keeps the text from before this
      // pair and the flag is set.
      if (!replaced) {
        expansion.boundReached = true;
        return expansion;
      }
      result = std::move(*replaced);
    }
    // The loop stops when no '#' remains or a whole pass changed nothing, so an unknown "#X#" ends
    // it after the second pass. A value "#A#x" for A grows by one byte per pass and stops at pass
    // 64. A value "#A##A#" doubles each pass and hits the length bound first.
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
