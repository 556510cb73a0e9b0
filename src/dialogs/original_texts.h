#pragma once

#include <string>

namespace dialogs {

// The texts the controls of the dialog prepared last had before binding changed them, as
// triples (upper-cased dialog name, upper-cased control name, text).
void RememberOriginalText(const std::string& dialog, const std::string& control,
                          const std::string& text);
std::string OriginalText(const std::string& dialog, const std::string& control);
void ClearOriginalTexts();

// The control's text in the current language: the entry of the translation lists whose dialog
// (without ".lfm"/".dfm") and control match, ignoring case; the remembered text when there is
// none. An entry missing from a shorter list counts as no translation.
std::string TranslatedText(const std::string& dialog, const std::string& control);

// The current language (`LANGUAGE`); empty: no translation.
std::string CurrentLanguage();

}  // namespace dialogs
