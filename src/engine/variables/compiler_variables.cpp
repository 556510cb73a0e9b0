#include "engine/variables/compiler_variables.h"

#include "engine/engine_globals.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// Bounds for values that refer to themselves: enough for any sane nesting.
constexpr int kMaxPasses = 64;
constexpr size_t kMaxResultLength = 1 << 20;

}  // namespace

std::string ExpandCompilerVariablesWith(std::string_view text,
                                        const std::vector<std::string>& pairs) {
  std::string result(text);
  if (result.find('#') == std::string::npos) return result;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    std::string before = result;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
      // Checked while replacing: one pass over many self-references could otherwise grow the
      // text by gigabytes before any check.
      auto replaced = utils::ReplaceAllIgnoreCaseWithin(result, "#" + pairs[i] + "#", pairs[i + 1],
                                                        kMaxResultLength);
      if (!replaced) return result;
      result = std::move(*replaced);
    }
    if (result.find('#') == std::string::npos || result == before) break;
  }
  return result;
}

std::string ExpandCompilerVariables(std::string_view text) {
  return ExpandCompilerVariablesWith(text, Globals().database.compilerVariables);
}

}  // namespace engine
