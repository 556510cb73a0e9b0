/*
 * Checks variable expansion in text. The %NAME% form matches names without regard to case, and the
 * $NAME form matches exact case unless asked otherwise. Unknown names and a lone % stay as
 * written. ExpandPathText gives the same results as ExpandEnvironmentText here.
 */
#include "utils/environment_text.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

// Each ScopedEnv sets its variable for one test and restores it afterwards, so the expected values
// are fixed.
class EnvironmentTextTest : public ::testing::Test {
 protected:
  ScopedEnv home{"HOME", "/home/u"};
  ScopedEnv brew{"HOMEBREW_PREFIX", "/opt/brew"};
  ScopedEnv mixed{"ZeltMixed", "mixed"};
};

TEST_F(EnvironmentTextTest, ExpandsBothFormsAsTheEngineExpects) {
  struct Case {
    std::string input, expected;
  };
  // Two names share the prefix HOME, so the longest matching name is taken. The mixed-case
  // variable is found by %ZELTMIXED% but not by $ZELTMIXED.
  const Case cases[] = {
      {"%home%/x", "/home/u/x"},
      {"%HoMe%/x", "/home/u/x"},
      {"$HOME/x", "/home/u/x"},
      {"$home/x", "$home/x"},
      {"$HOMEBREW_PREFIX/bin", "/opt/brew/bin"},  // the longer name wins over $HOME
      {"%HOMEBREW_PREFIX%:%HOME%", "/opt/brew:/home/u"},
      {"$HOME and %home%", "/home/u and /home/u"},
      {"%ZELTMIXED%-$ZeltMixed-$ZELTMIXED", "mixed-mixed-$ZELTMIXED"},
      {"%NO_SUCH_ZELT_VARIABLE%/$NO_SUCH_ZELT_VARIABLE",
       "%NO_SUCH_ZELT_VARIABLE%/$NO_SUCH_ZELT_VARIABLE"},
      {"100% sure", "100% sure"},
      {"plain/path", "plain/path"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils::ExpandEnvironmentText(c.input), c.expected) << c.input;
    EXPECT_EQ(utils::ExpandPathText(c.input), c.expected) << c.input;
  }
}

// The flag only widens the dollar form to any case; %HOME% is left untouched.
TEST_F(EnvironmentTextTest, DollarFormAloneWithChosenCase) {
  EXPECT_EQ(utils::ExpandDollarVariables("$HOMEBREW_PREFIX|$HOME|%HOME%", false),
            "/opt/brew|/home/u|%HOME%");
  EXPECT_EQ(utils::ExpandDollarVariables("$home/x", false), "$home/x");
  EXPECT_EQ(utils::ExpandDollarVariables("$home/x", true), "/home/u/x");
  EXPECT_EQ(utils::ExpandDollarVariables("$homebrew_prefix", true), "/opt/brew");
}

}  // namespace
