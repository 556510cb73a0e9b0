#include "engine/variables/variable_expansion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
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
      // Plain values first, then one whose own "$" needs the full scan, then plain again.
      {"$FIVE$ then $OUTER$ and $UNKNOWN$ $FIVE$", "5 then <in> and $UNKNOWN$ 5"},
      {"$FIVE$$HALF$DIR$$FIVE$", "5/opt/app5"},
      // A line break is decoded before any placeholder, also one that starts at a closing "$".
      {"$FIVE$NEWLINE$", "$FIVE\n"},
      {"$FIVE$ $NEWLINE$", "5 \n"},
      {"$FIVE$ \xC3\xA9 $FIVE$", "5 \xC3\xA9 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::ExpandVariables(c.text), c.expanded) << c.text;
}

// An ASCII text is scanned where it stands and the scan gives up for the full one where the two
// could part; a text beyond ASCII always takes the full scan. A suffix beyond ASCII (without "$")
// thus expands each text both ways: both must agree, and the field reader that returns a text
// without "$" as it stands must agree with them too.
TEST_F(VariableExpansionTest, TheScanOfAsciiTextsAgreesWithTheFullScan) {
  Define("DOLLAR", "a$b");    // a value holding a "$"
  Define("OPEN", "$FIV");     // its "$" opens a placeholder closed by the text
  Define("NL", "$NEWLINE$");  // inserted values are not decoded again
  const std::string texts[] = {
      "$FIVE$",
      "$FIVE$$FIVE$",
      "x$FIVE$",
      "$FIVE$x",
      "$",
      "x$",
      "$x",
      "$$",
      "$$$",
      "$$FIVE$$",
      "$UNKNOWN$",
      "$UNKNOWN$FIVE$",
      "a $UNKNOWN$ b $FIVE$ c",
      "$FIVE",
      "FIVE$",
      "$five$",
      "$DOLLAR$",
      "$DOLLAR$FIVE$",
      "$OPEN$E$",
      "$OPEN$E",
      "$NL$",
      "$NL$$FIVE$",
      "$NEWLINE$",
      "$newLine$",
      "x$NEWLINE$$FIVE$",
      "$FIVE$NEWLINE$",
      "$FIVE$newline$FIVE$",
      "$NEWLINE",
      "$EMPTY$$EMPTY$",
      "$TOP$ and $OUTER$",
      "$TARGETDIR$/$FIVE$/$UNKNOWN$",
  };
  const std::string beyondAscii = " \xC3\xA9";
  std::string buffer;
  for (const std::string& text : texts) {
    const std::string plain = engine::ExpandVariables(text);
    EXPECT_EQ(engine::ExpandVariables(text + beyondAscii), plain + beyondAscii) << text;
    EXPECT_EQ(engine::ExpandedText(text, buffer), plain) << text;
  }
  const std::string_view noDollar = "no placeholder here";
  EXPECT_EQ(engine::ExpandedText(noDollar, buffer).data(), noDollar.data());
  buffer = "kept";
  engine::ExpandVariablesInto(noDollar, buffer);
  EXPECT_EQ(buffer, noDollar);
}

// A "$" at any place of texts and values of any short length is found, through the plain scan
// and the full one, and bytes that differ from it in one bit are not taken for it.
TEST_F(VariableExpansionTest, EveryDollarIsFoundWhereverItStands) {
  const auto filler = [](size_t length, std::string_view bytes) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += bytes[i % bytes.size()];
    return text;
  };
  const std::string beyondAscii = " \xC3\xA9";
  std::string buffer;
  for (size_t before = 0; before <= 18; ++before) {
    for (size_t after = 0; after <= 18; ++after) {
      const std::string head = filler(before, "%#");
      const std::string tail = filler(after, "#%");
      // In a text: the placeholder, and a lone "$" that pairs with the next one.
      for (const auto& [text, expanded] :
           {std::pair{head + "$FIVE$" + tail, head + "5" + tail},
            std::pair{head + "$" + tail + "$FIVE$", head + "$" + tail + "5"}}) {
        EXPECT_EQ(engine::ExpandVariables(text), expanded) << text;
        EXPECT_EQ(engine::ExpandVariables(text + beyondAscii), expanded + beyondAscii) << text;
        EXPECT_EQ(engine::ExpandedText(text, buffer), expanded) << text;
      }
      // In an inserted value, which is scanned again only when it holds a "$".
      const std::string valueHead = filler(before, "%\xA4");
      const std::string valueTail = filler(after, "\xA4%");
      Define("VALUE", valueHead + "$FIVE$" + valueTail);
      EXPECT_EQ(engine::ExpandVariables("$VALUE$"), valueHead + "5" + valueTail) << before;
      Define("VALUE", valueHead + valueTail);
      EXPECT_EQ(engine::ExpandVariables("$VALUE$"), valueHead + valueTail) << before;
    }
  }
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

std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Only a name inside its own expansion is bounded, never the placeholders of an ordinary text:
// a file read whole keeps its line breaks encoded, one placeholder per line.
TEST_F(VariableExpansionTest, EveryPlaceholderOfALongTextIsExpanded) {
  const size_t lines = 50000;
  Define("NEWLINE", "\n");
  Define("FILE", Repeated("line$NEWLINE$", lines));
  Define("ROW", "$FIVE$,$TARGETDIR$;");
  const ExpansionCase cases[] = {
      {"$FILE$", Repeated("line\n", lines)},
      {Repeated("$FIVE$", lines), std::string(lines, '5')},
      {Repeated("$ROW$", lines), Repeated("5,/opt/app;", lines)},
  };
  // Compared whole but reported short: a diff of such texts takes minutes.
  for (const auto& c : cases) {
    const std::string expanded = engine::ExpandVariables(c.text);
    EXPECT_TRUE(expanded == c.expanded)
        << c.text.substr(0, 12) << " gave " << expanded.size() << " bytes, ending "
        << expanded.substr(expanded.size() - 40);
  }
  EXPECT_TRUE(engine::ExpandVariablesQuoted("$FILE$") == "\"" + Repeated("line\n", lines) + "\"");
}

// A self-reference stops early, keeps its own placeholder and leaves the rest of the text to be
// expanded as usual.
TEST_F(VariableExpansionTest, ASelfReferenceIsFollowedOnlyAFewTimesAndTheRestStillExpands) {
  Define("GROW", "x$GROW$");
  Define("PING", "a$PONG$");
  Define("PONG", "b$PING$");
  for (const char* name : {"GROW", "PING"}) {
    SCOPED_TRACE(name);
    const std::string placeholder = "$" + std::string(name) + "$";
    const std::string expanded = engine::ExpandVariables(placeholder + " in $TARGETDIR$");
    EXPECT_LT(expanded.size(), 1000u);
    EXPECT_NE(expanded.find(" in /opt/app"), std::string::npos) << expanded;
    const std::string quoted = engine::ExpandVariablesQuoted(placeholder + " = $FIVE$");
    EXPECT_LT(quoted.size(), 1000u);
    EXPECT_NE(quoted.find("\" = \"5\""), std::string::npos) << quoted;
  }
}

// Values that insert each other many times over without any self-reference: a doubling chain of
// 60 levels would insert 2^60 placeholders. The replaced bytes bound the work.
TEST_F(VariableExpansionTest, ValuesThatMultiplyEachOtherEndAtTheWorkBound) {
  const std::string longName(2000, 'N');
  Define(longName + "0", "");
  for (int level = 1; level <= 60; ++level) {
    const std::string below = "$" + longName + std::to_string(level - 1) + "$";
    Define(longName + std::to_string(level), below + below);
  }
  const std::string text = "$" + longName + "60$";
  const std::string expanded = engine::ExpandVariables(text);
  EXPECT_LE(expanded.size(), size_t{16} << 20);
  EXPECT_NE(expanded.find('$'), std::string::npos);  // stopped with placeholders left
  EXPECT_LE(engine::ExpandVariablesQuoted(text).size(), (size_t{16} << 20) + 2);

  // Plain values stop at the length bound too: the placeholder that would pass it and all after
  // it stay as written.
  const std::string mebibyte(size_t{1} << 20, 'x');
  Define("BIG", mebibyte);
  EXPECT_TRUE(engine::ExpandVariables(Repeated("$BIG$", 20)) ==
              Repeated(mebibyte, 15) + Repeated("$BIG$", 5));
  // The line breaks of the rest are decoded all the same.
  EXPECT_TRUE(engine::ExpandVariables(Repeated("$BIG$", 20) + "$NEWLINE$") ==
              Repeated(mebibyte, 15) + Repeated("$BIG$", 5) + "\n");
}

TEST_F(VariableExpansionTest, ExpansionSeesOneConsistentStoreWhileOthersWrite) {
  Define("PAIR", "$LEFT$=$RIGHT$");
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      // LEFT and RIGHT change together under one hold of the lock.
      const engine::EngineLockHold guard;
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
