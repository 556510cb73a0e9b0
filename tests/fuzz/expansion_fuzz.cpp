// $NAME$ and #NAME# expansion with variables whose names and values come from the input, so
// they may refer to each other and to themselves.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const auto fields = fuzz::Fields(data, size, 7);
  const std::string& text = fields.back();
  engine::ClearVariables();
  std::vector<std::string> pairs;
  for (size_t i = 0; i + 1 < fields.size() - 1; i += 2) {
    engine::SetVariable(fields[i], fields[i + 1], "fuzz");
    pairs.push_back(fields[i]);
    pairs.push_back(fields[i + 1]);
  }
  const std::string plain = engine::ExpandVariables(text);
  fuzz::Check(plain.size() <= engine::kMaxExpandedLength + text.size(),
              "an expansion stays within its bound");
  if (text.find('$') == std::string::npos) fuzz::Check(plain == text, "no $, no change");
  engine::ExpandVariablesQuoted(text);
  const std::string compiled = engine::ExpandCompilerVariablesWith(text, pairs);
  if (text.find('#') == std::string::npos) fuzz::Check(compiled == text, "no #, no change");
  return 0;
}
