/*
 * Looks up translated script text and cleans path text after variable expansion.
 * TranslateScriptText takes its mode from the #LOCMODE# compiler variable and searches the current
 * translation matrix for the key. CleanPath and CleanPathKeepingSchemes expand variables and
 * collapse double slashes; the second keeps the pair after a URL scheme.
 */
#include "engine/support/script_text.h"

#include <cctype>

#include "engine/support/translation_lists.h"
#include "engine/variables/compiler_variables.h"
#include "engine/variables/variable_expansion.h"
#include "utils/text_case.h"

namespace engine {

std::string TranslateScriptText(std::string_view text, std::string_view key, int row) {
  std::string mode = ExpandCompilerVariables("#LOCMODE#");
  // An undefined variable comes back unexpanded, so a missing #LOCMODE# means NEWONLY.
  if (mode == "#LOCMODE#") mode = "NEWONLY";
  // A key holding both "CODEGEAR$" and "$CODEGEAR" is translated even in VARSONLY mode.
  bool alwaysTranslated = key.find("CODEGEAR$") != std::string_view::npos &&
                          key.find("$CODEGEAR") != std::string_view::npos;
  if (utils::SameText(mode, "VARSONLY") && !alwaysTranslated) return std::string(text);
  const auto lists = CurrentTranslations();
  const auto& matrix = lists->matrix;
  for (size_t i = 0; i < matrix.size(); ++i) {
    if (!utils::SameText(matrix[i], key)) continue;
    // Row 2 takes the entry after the matching key, any other row the matching entry itself.
    size_t entry = i + (row == 2 ? 1 : 0);
    if (entry >= lists->texts.size()) return std::string(text);
    // In NEWONLY mode a translation is used only while the given text still equals the stored
    // original of that entry.
    if (utils::SameText(mode, "NEWONLY") &&
        (entry >= lists->originals.size() || text != lists->originals[entry]))
      return std::string(text);
    // The first matching key decides, and its translation gets compiler variables expanded.
    return ExpandCompilerVariables(lists->texts[entry]);
  }
  return std::string(text);
}

namespace {

bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// True when text[0, colon) ends in a URL scheme: a letter, then letters, digits, "+", "-", ".".
bool EndsInScheme(const std::string& text, size_t colon) {
  // Walks back over scheme characters, then forward past leading non-letters: in "1http:" "http"
  // counts, while ":" or "+:" has no scheme.
  size_t begin = colon;
  while (begin > 0 && IsSchemeChar(text[begin - 1])) --begin;
  while (begin < colon && std::isalpha(static_cast<unsigned char>(text[begin])) == 0) ++begin;
  return begin < colon;
}

std::string CollapseDoubleSlashes(const std::string& text, bool keepAfterScheme) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const bool pair = text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/';
    if (pair && keepAfterScheme && i > 0 && text[i - 1] == ':' && EndsInScheme(text, i - 1)) {
      out += "//";
      ++i;
    } else if (pair) {
      out += '/';
      ++i;  // the pair is consumed, so "///" becomes "//"
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string CleanPath(std::string_view text) {
  return CollapseDoubleSlashes(ExpandVariables(text), false);
}

std::string CleanPathKeepingSchemes(std::string_view text) {
  return CollapseDoubleSlashes(ExpandVariables(text), true);
}

}  // namespace engine
