/*
 * Tests the language table. Name lookups ignore case and accept both the "portugese" and
 * "Portuguese" spellings. Unknown, empty or space-padded names fall back to 1033 and 1252.
 * LanguageNameOfLcid answers empty for numbers not in the table, and LocaleLanguageCode takes the
 * language code from LC_CTYPE.
 */
#include "utils/language_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

namespace {

TEST(LanguageTable, LookUpsByName) {
  struct Case {
    const char* name;
    const char* lcid;
    const char* codePage;
  };
  const Case cases[] = {
      {"German", "1031", "1252"},
      {"GERMAN", "1031", "1252"},
      {"chinese (prc)", "2052", "936"},
      {"Japanese", "1041", "932"},
      {"portugese (brazil)", "1046", "1252"},
      {"PORTUGESE (PORTUGAL)", "2070", "1252"},
      {"Portuguese (Brazil)", "1046", "1252"},
      {"Russian", "1049", "1251"},
      {"Klingon", "1033", "1252"},
      {"", "1033", "1252"},
      {" German", "1033", "1252"},
  };
  // Each name checks both lookups, so a fallback must hold for the LCID and the code page alike.
  for (const Case& c : cases) {
    EXPECT_EQ(utils::LcidOfLanguage(c.name), c.lcid) << c.name;
    EXPECT_EQ(utils::CodePageOfLanguage(c.name), c.codePage) << c.name;
  }
}

TEST(LanguageTable, NameOfLcid) {
  EXPECT_EQ(utils::LanguageNameOfLcid(1033), "English");
  EXPECT_EQ(utils::LanguageNameOfLcid(2070), "Portuguese (Portugal)");
  EXPECT_EQ(utils::LanguageNameOfLcid(1069), "Basque");
  // 1034 has no entry, so the name is empty rather than a near match.
  EXPECT_EQ(utils::LanguageNameOfLcid(1034), "");
  EXPECT_EQ(utils::LanguageNameOfLcid(utils::DefaultLanguageLcid("ignored")), "English");
}

TEST(LanguageTable, LocaleLanguageCodeComesFromLcCtype) {
  const char* old = getenv("LC_CTYPE");
  // LC_CTYPE is saved and restored. If it was unset at the start, it is left unset after unsetenv.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("LC_CTYPE", "de_DE.UTF-8", 1);
  EXPECT_EQ(utils::LocaleLanguageCode(), "de");
  unsetenv("LC_CTYPE");
  EXPECT_EQ(utils::LocaleLanguageCode(), "");
  if (saved) setenv("LC_CTYPE", saved->c_str(), 1);
}

}  // namespace
