/*
 * Checks UserLanguageCode, which takes the first set variable out of LC_ALL, LC_MESSAGES and LANG
 * and answers its bare language code. The fixture saves and clears those three variables before
 * each test and restores them after, so the host environment cannot change the answers.
 */
#include "utils/locale_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

class LocaleLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      if (value) saved[i] = value;
      ::unsetenv(kNames[i]);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < 3; ++i) {
      if (saved[i]) {
        ::setenv(kNames[i], saved[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved[3];
};

// With none set the answer is "en". Region, encoding and "@" modifier are cut away, and "C.UTF-8"
// also counts as "en". An empty LC_ALL is passed over, so LC_MESSAGES decides again.
TEST_F(LocaleLanguageTest, LanguageWithoutRegionByPrecedence) {
  EXPECT_EQ(utils::UserLanguageCode(), "en");
  ::setenv("LANG", "fr_CA.UTF-8", 1);
  EXPECT_EQ(utils::UserLanguageCode(), "fr");
  ::setenv("LC_MESSAGES", "pt_BR", 1);
  EXPECT_EQ(utils::UserLanguageCode(), "pt");
  ::setenv("LC_ALL", "sr@latin", 1);
  EXPECT_EQ(utils::UserLanguageCode(), "sr");
  ::setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(utils::UserLanguageCode(), "en");
  ::setenv("LC_ALL", "", 1);
  EXPECT_EQ(utils::UserLanguageCode(), "pt");
}

}  // namespace
