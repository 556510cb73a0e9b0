#include "engine/support/script_text.h"

#include "engine/support/translation_lists.h"
#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_expansion.h"
#include "utils/text_case.h"

namespace engine {

std::string TranslateScriptText(const std::string& text, const std::string& key, int row) {
  std::string mode = ExpandCompilerVariables("#LOCMODE#");
  if (mode == "#LOCMODE#") mode = "NEWONLY";
  bool alwaysTranslated =
      key.find("CODEGEAR$") != std::string::npos && key.find("$CODEGEAR") != std::string::npos;
  if (utils::SameText(mode, "VARSONLY") && !alwaysTranslated) return text;
  const auto lists = CurrentTranslations();
  const auto& matrix = lists->matrix;
  for (size_t i = 0; i < matrix.size(); ++i) {
    if (!utils::SameText(matrix[i], key)) continue;
    size_t entry = i + (row == 2 ? 1 : 0);
    if (entry >= lists->texts.size()) return text;
    if (utils::SameText(mode, "NEWONLY") &&
        (entry >= lists->originals.size() || text != lists->originals[entry]))
      return text;
    return ExpandCompilerVariables(lists->texts[entry]);
  }
  return text;
}

std::string CleanPath(const std::string& text) {
  std::string expanded = ExpandVariables(text);
  std::string out;
  out.reserve(expanded.size());
  for (size_t i = 0; i < expanded.size(); ++i) {
    if (expanded[i] == '/' && i + 1 < expanded.size() && expanded[i + 1] == '/') {
      out += '/';
      ++i;  // the pair is consumed, so "///" becomes "//"
    } else {
      out += expanded[i];
    }
  }
  return out;
}

}  // namespace engine
