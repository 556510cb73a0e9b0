#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The translations of the current language: four index-aligned lists of lines (the dialog runtime
// reads the layout).
struct TranslationLists {
  std::vector<std::string> map;
  std::vector<std::string> texts;
  std::vector<std::string> originals;
  std::vector<std::string> matrix;
};

// The lists now in force. A new language publishes new lists instead of changing these, so a
// dialog or worker that holds this snapshot never reads lists that are being replaced.
std::shared_ptr<const TranslationLists> CurrentTranslations();

// Replaces the lists in force (a language was loaded); empty lists mean no translation.
void PublishTranslations(TranslationLists lists);

}  // namespace engine
