#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/script_harness.h"
#include "engine/support/translation_lists.h"
#include "utils/language_file.h"

namespace {

using ::testing::ElementsAre;
using testing_support::ScriptHarness;
using testing_support::WriteTextFile;

// Script lines whose "Hello" is translated: their parameter keys (L + 1-based line number).
const std::vector<int> kTranslatedLines = {1, 3, 5, 7, 9, 11, 14};

const std::vector<std::string> kScript = {
    "Set Variable\tBEFORE\tHello",       // 1
    "Set Variable\tLANGUAGE\tGerman",    // 2
    "Set Variable\tFIRST\tHello",        // 3: German from here on
    "Set Variable\tLANGUAGE\tGerman",    // 4: the same name again (the test edits the file first)
    "Set Variable\tSAME\tHello",         // 5
    "Set Variable\tLANGUAGE\tFrench",    // 6
    "Set Variable\tFRENCH\tHello",       // 7
    "Set Variable\tLANGUAGE\tGerman",    // 8: another name, so the edited file is read
    "Set Variable\tRELOADED\tHello",     // 9
    "Set Variable\tLANGUAGE\tKlingon",   // 10: no such translation file
    "Set Variable\tDROPPED\tHello",      // 11
    "Set Variable\tSEEN\t[$LANGUAGE$]",  // 12
    "Set Variable\tLANGUAGE\tFrench",    // 13
    "Set Variable\tLAST\tHello",         // 14
    "Break",                             // 15: an error, reported in French
};

// The translation files: one matrix entry (and an unused second row) per translated line.
void WriteTranslation(const std::string& file, const std::string& word) {
  std::string text;
  for (size_t i = 0; i < kTranslatedLines.size(); ++i) text += word + "\n\n";
  WriteTextFile(file, text);
}

void WriteMessages(const std::string& file, const std::string& prefix) {
  std::string text;
  for (int line = 1; line <= utils::kMessageBlockLines; ++line)
    text += prefix + std::to_string(line) + "\n";
  WriteTextFile(file, text);
}

// The matrix, map and original texts of the translated lines in the support folder.
void WriteTranslationBase(const std::string& support) {
  std::string matrix;
  for (int line : kTranslatedLines) {
    char key[16];
    std::snprintf(key, sizeof key, "L%04d", line);
    matrix += std::string(key) + "\nrow two\n";
  }
  WriteTextFile(support + "Harness Setup.mtx", matrix);
  WriteTextFile(support + "translations.Map", "welcome.lfm\nfinish.DFM\n");
  WriteTranslation(support + "translations.Original", "Hello");
}

TEST(LanguageSwitch, SettingLanguageSwitchesTextsAndMessagesFromTheNextLine) {
  ScriptHarness h;
  h.Unchecked();  // the script ends on a stray Break, which the check would refuse up front
  const std::string support = h.SupportFolder();
  WriteTranslationBase(support);
  WriteTranslation(support + "translations.German", "Hallo");
  WriteTranslation(support + "translations.French", "Bonjour");
  WriteMessages(support + "shared.translations.German", "de");
  WriteMessages(support + "shared.translations.French", "fr");
  // What a dialog still shows from the German lists while the script goes on.
  std::shared_ptr<const engine::TranslationLists> german;
  h.OnLine([&](size_t line) {
    if (line == 4) {
      WriteTranslation(support + "translations.German", "Servus");
      german = engine::CurrentTranslations();
    }
    return true;
  });

  EXPECT_EQ(h.Run(kScript), 11);
  EXPECT_EQ(h.Var("BEFORE"), "Hello");
  EXPECT_EQ(h.Var("FIRST"), "Hallo");
  EXPECT_EQ(h.Var("SAME"), "Hallo");  // not read again for the same name
  EXPECT_EQ(h.Var("FRENCH"), "Bonjour");
  EXPECT_EQ(h.Var("RELOADED"), "Servus");
  EXPECT_EQ(h.Var("DROPPED"), "Hello");  // a language without files drops the translation
  EXPECT_EQ(h.Var("SEEN"), "[]");
  EXPECT_EQ(h.Var("LAST"), "Bonjour");
  EXPECT_EQ(h.Var("LANGUAGE"), "French");
  EXPECT_THAT(engine::CurrentTranslations()->map, ElementsAre("welcome", "finish"));
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(german->texts.front(), "Hallo");  // later languages did not change a held snapshot
  EXPECT_EQ(engine::CurrentTranslations()->texts.front(), "Bonjour");
  // Slot 31 (the error head) is line 20 of a message block.
  EXPECT_THAT(h.Trace(), ::testing::Contains(::testing::StartsWith("    fr20 ")));
}

// A language name goes into a file name: one that would reach another file is refused even when
// that file exists.
TEST(LanguageSwitch, ALanguageNameThatLeavesItsFileNameIsRefused) {
  struct Case {
    std::string language, file;
  };
  const Case cases[] = {
      {"..", "translations..."},
      {"../German", "translations.../German"},
      {"Sub/German", "translations.Sub/German"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ScriptHarness h;
    const std::string support = h.SupportFolder();
    WriteTranslationBase(support);
    std::filesystem::create_directories(std::filesystem::path(support + c.file).parent_path());
    WriteTranslation(support + c.file, "Planted");
    WriteMessages(support + "shared." + c.file, "planted");
    EXPECT_EQ(h.Run({"Set Variable\tBEFORE\tHello", "Set Variable\tLANGUAGE\t" + c.language,
                     "Set Variable\tFIRST\tHello", "Set Variable\tSEEN\t[$LANGUAGE$]"}),
              0);
    EXPECT_EQ(h.Var("FIRST"), "Hello");
    EXPECT_EQ(h.Var("SEEN"), "[]");
  }
}

}  // namespace
