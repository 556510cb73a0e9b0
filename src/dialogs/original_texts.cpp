/*
 * Keeps each dialog control's text as first recorded, keyed by the upper-cased dialog and control
 * names. Texts are looked up in the current translation lists, falling back to the recorded text.
 */
#include "dialogs/original_texts.h"

#include <vector>

#include "engine/support/translation_lists.h"
#include "engine/variables/variable_store.h"
#include "utils/text_case.h"

namespace dialogs {
namespace {

struct Triple {
  std::string dialog, control, text;
};

std::vector<Triple>& Texts() {
  static std::vector<Triple> texts;
  return texts;
}

}  // namespace

std::string CurrentLanguage() { return engine::GetVariable("LANGUAGE"); }

void RememberOriginalText(const std::string& dialog, const std::string& control,
                          const std::string& text) {
  // The first text recorded for a pair wins; later calls change nothing.
  if (!OriginalText(dialog, control).empty()) return;
  std::string kept = text;
  if (!CurrentLanguage().empty()) {
    std::string translated = TranslatedText(dialog, control);
    // With no translation, TranslatedText falls back to the recorded text, which is still empty
    // here, so the given text is kept.
    if (!translated.empty()) kept = translated;
  }
  Texts().push_back({utils::UpperCase(dialog), utils::UpperCase(control), std::move(kept)});
}

std::string OriginalText(const std::string& dialog, const std::string& control) {
  std::string d = utils::UpperCase(dialog), c = utils::UpperCase(control);
  for (const Triple& triple : Texts())
    if (triple.dialog == d && triple.control == c) return triple.text;
  return {};
}

void ClearOriginalTexts() { Texts().clear(); }

std::string TranslatedText(const std::string& dialog, const std::string& control) {
  // Strips ".dfm" and ".lfm" ignoring case, so "Welcome.DFM" is looked up as "Welcome".
  std::string name = utils::ReplaceAllIgnoreCase(dialog, ".dfm", "");
  name = utils::ReplaceAllIgnoreCase(name, ".lfm", "");
  std::shared_ptr<const engine::TranslationLists> lists = engine::CurrentTranslations();
  const engine::TranslationLists& t = *lists;
  // map, matrix and texts are parallel lists; the first entry whose dialog and control names
  // match, ignoring case, gives the text.
  for (size_t i = 0; i < t.map.size() && i < t.matrix.size(); ++i) {
    if (!utils::SameText(t.map[i], name) || !utils::SameText(t.matrix[i], control)) continue;
    if (i < t.texts.size()) return t.texts[i];
    break;  // a truncated language file: no translation for this entry
  }
  return OriginalText(dialog, control);
}

}  // namespace dialogs
