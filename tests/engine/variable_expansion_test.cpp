#include "engine/variables/variable_expansion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "engine/engine_globals.h"
#include "engine/variables/engine_lock.h"
#include "engine/variables/variable_store.h"

namespace {

class VariableExpansionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetGlobals();
    engine::ClearVariables();
    Define("TARGETDIR", "/opt/app");
    Define("INNER", "in");
    Define("OUTER", "<$INNER$>");
    Define("TOP", "[$Outer$|$UNKNOWN$]");
    Define("FIVE", "5");
    Define("QUOTE", "say \"hi\"");
    Define("INJECT", "\" OR \"1\"=\"1");
    Define("EMPTY", "");
    Define("HALF", "$TARGET");  // its "$" pairs with text that follows the placeholder
  }
  void TearDown() override { engine::ClearVariables(); }

  static void Define(const std::string& name, const std::string& value) {
    engine::DefineVariable(name, value, "Initialization");
  }
};

struct ExpansionCase {
  std::string text;
  std::string expanded;
};

TEST_F(VariableExpansionTest, ReplacesDefinedPlaceholdersAndKeepsTheRest) {
  const ExpansionCase cases[] = {
      {"", ""},
      {"no placeholder", "no placeholder"},
      {"$TARGETDIR$/bin", "/opt/app/bin"},
      {"$targetDir$", "/opt/app"},
      {"$TOP$", "[<in>|$UNKNOWN$]"},  // nested values, an unknown one kept
      {"$UNKNOWN$ and $TARGETDIR$", "$UNKNOWN$ and /opt/app"},
      {"$UNKNOWN$$TARGETDIR$", "$UNKNOWN$/opt/app"},
      {"costs 5$ in $TARGETDIR$", "costs 5$ in /opt/app"},  // a lone "$" before a placeholder
      {"$TARGETDIR$ costs 5$", "/opt/app costs 5$"},
      {"a$NEWLINE$b$newline$c", "a\nb\nc"},
      {"$NeWlInE$$TARGETDIR$", "\n/opt/app"},
      {"[$EMPTY$]", "[]"},
      {"$HALF$DIR$", "/opt/app"},
      {"$$", "$$"},
      {"$", "$"},
      {"$$FIVE$", "$5"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::ExpandVariables(c.text), c.expanded) << c.text;
}

TEST_F(VariableExpansionTest, QuotedFormKeepsEveryValueOneOperand) {
  const ExpansionCase cases[] = {
      {"no dollars", "no dollars"},
      {"$FIVE$ = 5", "\"5\" = 5"},
      {"$five$", "\"5\""},
      {"$QUOTE$", "\"say \"\"hi\"\"\""},
      {"$INJECT$ = \"x\"", "\"\"\" OR \"\"1\"\"=\"\"1\" = \"x\""},
      {"$OUTER$", "\"<in>\""},  // nested values expanded inside the quotes
      {"$UNKNOWN$ = $FIVE$", "$UNKNOWN$ = \"5\""},
      {"5$ < $FIVE$", "5$ < \"5\""},
      {"x$NEWLINE$$FIVE$", "x\n\"5\""},
      {"$EMPTY$", "\"\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::ExpandVariablesQuoted(c.text), c.expanded) << c.text;
}

TEST_F(VariableExpansionTest, SelfReferenceStopsAndReleasesTheLock) {
  Define("GROW", "x$GROW$");
  Define("DOUBLE", "$DOUBLE$$DOUBLE$");
  Define("SAME", "$SAME$");
  Define("PING", "a$PONG$");
  Define("PONG", "b$PING$");
  Define("BIG", std::string(10000, 'y') + "$BIG$$BIG$");
  for (const char* text : {"$GROW$", "$DOUBLE$", "$SAME$", "$PING$", "$BIG$"}) {
    SCOPED_TRACE(text);
    const std::string expanded = engine::ExpandVariables(text);
    EXPECT_NE(expanded.find('$'), std::string::npos);  // stopped with a placeholder left
    EXPECT_LE(expanded.size(), size_t{16} << 20);
    EXPECT_FALSE(engine::ExpandVariablesQuoted(text).empty());

    auto other = std::async(std::launch::async, [] {
      if (!engine::EngineLock().try_lock()) return false;
      engine::EngineLock().unlock();
      return true;
    });
    EXPECT_TRUE(other.get()) << "lock still held after the expansion";
  }
  EXPECT_EQ(engine::ExpandVariables("$SAME$"), "$SAME$");
  EXPECT_EQ(engine::ExpandVariables("$GROW$").substr(0, 5), "xxxxx");
}

TEST_F(VariableExpansionTest, ExpansionSeesOneConsistentStoreWhileOthersWrite) {
  Define("PAIR", "$LEFT$=$RIGHT$");
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      // LEFT and RIGHT change together under one hold of the lock.
      std::lock_guard<std::recursive_mutex> guard(engine::EngineLock());
      Define("LEFT", std::to_string(i));
      Define("RIGHT", std::to_string(i));
    }
  });
  for (int round = 0; round < 2000; ++round) {
    const std::string text = engine::ExpandVariables("$PAIR$");
    const size_t equals = text.find('=');
    ASSERT_NE(equals, std::string::npos);
    if (text.find('$') != std::string::npos) continue;  // before the first write
    ASSERT_EQ(text.substr(0, equals), text.substr(equals + 1)) << text;
  }
  stop = true;
  writer.join();
}

}  // namespace
