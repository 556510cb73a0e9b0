#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/commands/mathematics.h"
#include "engine/interpreter/script_run.h"
#include "engine/script_harness.h"
#include "utils/errors.h"

namespace {

using testing_support::ScriptHarness;

struct MathCase {
  std::string a, b, op, expected;
};

// Runs every case as one script line and answers the results in order.
std::vector<std::string> RunCases(const std::vector<MathCase>& cases) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    lines.push_back("Mathematics\t" + c.a + "\t" + c.b + "\t" + c.op + "\tR" + std::to_string(i));
  }
  ScriptHarness harness;
  EXPECT_EQ(harness.Run(lines), 0);
  std::vector<std::string> results;
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(harness.Exists("R" + std::to_string(i))) << i;
    results.push_back(harness.Var("R" + std::to_string(i)));
  }
  return results;
}

void ExpectCases(const std::vector<MathCase>& cases) {
  const auto results = RunCases(cases);
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(results[i], c.expected) << c.a << " op " << c.op << " " << c.b;
  }
}

const std::string kMax = "9223372036854775807";
const std::string kMin = "-9223372036854775808";

TEST(MathematicsCommandTest, OperationsOnOrdinaryAndEdgeValues) {
  ExpectCases({
      {"2", "3", "0", "5"},     {"+2", "-3", "0", "-1"},
      {"+-2", "007", "0", "5"},  // a "+" before the sign, leading zeros
      {kMax, "1", "0", kMin},    // wraps
      {kMin, "1", "1", kMax},   {kMax, "2", "2", "-2"},
      {"-7", "2", "3", "-3"},  // truncated toward zero
      {"7", "0", "3", ""},      {kMin, "-1", "3", kMin},
      {"-7", "2", "4", "-1"},  // sign of a
      {"7", "-2", "4", "1"},    {kMin, "-1", "4", "0"},
      {"7", "0", "4", ""},      {"12", "10", "5", "8"},
      {"12", "10", "6", "14"},  {"12", "10", "7", "6"},
      {"1", "65", "8", "2"},  // shift counts modulo 64
      {"1", "63", "8", kMin},   {"1", "-1", "8", kMin},
      {"-1", "60", "9", "15"},                          // zeros shifted in
      {"-8", "0", "9", "-8"},   {"0", "", "10", "-1"},  // b is not read
      {"5", "", "10", "-6"},
  });
}

TEST(MathematicsCommandTest, CharacterCodes) {
  ExpectCases({
      {"A", "", "11", "65"},
      {"é", "", "11", "195"},  // the first byte of its UTF-8 form
      {"", "", "11", ""},
      {"65", "", "12", "A"},
      {"321", "", "12", "A"},  // the low byte
      {"-191", "", "12", "A"},
  });
}

TEST(MathematicsCommandTest, TextsThatAreNoIntegersGiveAnEmptyResult) {
  ExpectCases({
      {"x", "1", "0", ""},
      {"1", " 2", "0", ""},
      {"1", "2", "zero", ""},
      {"1", "2", "16", ""},
      {"1", "2", "-1", ""},
      {"9223372036854775808", "0", "0", ""},
      {"-9223372036854775809", "0", "0", ""},
      {"99999999999999999999", "0", "0", ""},
      {"+", "1", "0", ""},
      {"-", "1", "0", ""},
      {"--1", "1", "0", ""},
      {"-+1", "1", "0", ""},
      {"1 ", "1", "0", ""},
      {"0x1", "1", "0", ""},
      {"1", "", "0", ""},
  });
}

// The integer reader takes a shortcut for texts that start with a digit and reads texts of up
// to 18 digits without range checks: the texts around those turns, read as operand and code.
TEST(MathematicsCommandTest, IntegerTextsAroundTheReadersShortcuts) {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"0", "0"},
      {"-0", "0"},
      {"+0", "0"},
      {"+-0", "0"},
      {"/1", ""},  // the byte before "0"
      {":1", ""},  // the byte after "9"
      {"*1", ""},
      {" 1", ""},
      {"\x01", ""},
      {std::string(1, '\xff') + "1", ""},
      {"1-", ""},
      {"1+", ""},
      {"+", ""},
      {"-", ""},
      {"+-", ""},
      {"999999999999999999", "999999999999999999"},  // 18 digits
      {"-999999999999999999", "-999999999999999999"},
      {"+999999999999999999", "999999999999999999"},
      {"1000000000000000000", "1000000000000000000"},  // 19
      {"9999999999999999999", ""},
      {"+9223372036854775807", kMax},
      {"+-9223372036854775808", kMin},
      {"00000000000000000000009223372036854775807", kMax},
      {"-00000000000000000000009223372036854775808", kMin},
      {"00000000000000000000", "0"},
      {"0000000000000000000a", ""},
      {"18446744073709551615", ""},  // 2^64 - 1 and 2^64: beyond 64 bits unsigned as well
      {"18446744073709551616", ""},
  };
  for (const auto& [text, expected] : texts) {
    EXPECT_EQ(engine::ComputeMathematics(text, "0", "0"), expected) << text;
    EXPECT_EQ(engine::ComputeMathematics("0", text, "0"), expected) << text;
    // As the operation code: a text that reads as 0 adds.
    EXPECT_EQ(engine::ComputeMathematics("2", "3", text), expected == "0" ? "5" : "") << text;
  }
}

TEST(MathematicsCommandTest, RandomGeneratorFollowsItsThreeGlobals) {
  ScriptHarness harness;
  harness.Run({"Mathematics\t3\t5\t13\tSEED", "Mathematics\t7\tignored\t14\tSTATE",
               "Mathematics\t100\t\t15\tFIRST", "Mathematics\t1000\t\t15\tSECOND",
               "Mathematics\t0\t\t15\tBYZERO", "Mathematics\t4294967297\t\t14\tLOW32"});
  EXPECT_EQ(harness.Var("SEED"), "8");
  EXPECT_EQ(harness.Var("STATE"), "7");
  EXPECT_EQ(harness.Var("FIRST"), "26");   // (3 * 7 + 5) rem 100
  EXPECT_EQ(harness.Var("SECOND"), "83");  // (3 * 26 + 5) rem 1000
  EXPECT_EQ(harness.Var("BYZERO"), "");    // the state still advances: 3 * 83 + 5
  EXPECT_EQ(harness.Var("LOW32"), "1");
  EXPECT_EQ(engine::RandomGenerator().state, 1);
}

TEST(MathematicsCommandTest, RandomStateStaysBelow32767AndKeepsTheSignOfX) {
  auto& random = engine::RandomGenerator();
  random = {2147483647, 2147483647, 2147483647};
  EXPECT_EQ(engine::ComputeMathematics("1000000", "", "15"),
            std::to_string((2147483647LL * 2147483647LL + 2147483647LL) % 1000000));
  EXPECT_EQ(random.state, (2147483647LL * 2147483647LL + 2147483647LL) % 32767);
  random = {-5, 0, 7};
  EXPECT_EQ(engine::ComputeMathematics("10", "", "15"), "-5");
  EXPECT_EQ(random.state, -35);
}

TEST(MathematicsCommandTest, EmptyResultFieldWritesNothingAndOtherLinesGoOn) {
  ScriptHarness harness;
  harness.Unchecked();  // the check refuses the empty result field before the run
  EXPECT_EQ(harness.Run({"Mathematics\t1\t2\t0\t", "Mathematics\t1\t0\t3\tDIV",
                         "Set Variable\tAFTER\tyes"}),
            0);
  EXPECT_EQ(harness.Var("DIV"), "");
  EXPECT_TRUE(harness.Exists("DIV"));
  EXPECT_EQ(harness.Var("AFTER"), "yes");
}

// A store that ends inside a line's fields is a broken database: the fields are read in a fixed
// order, so the index error names the same field whichever are missing, and a line whose key is
// in no store reads every field empty.
TEST(MathematicsCommandTest, AStoreThatEndsInsideTheLineNamesTheSameField) {
  ScriptHarness harness;  // the engine's globals
  engine::ScriptLists lists;
  lists.commands.push_back("Mathematics");
  lists.keys.push_back("K");
  const struct {
    std::vector<std::string> store;
    std::string error;  // empty: the line runs
  } cases[] = {
      {{"K", "1"}, "List index (3) out of bounds"},  // fields 2 to 4 missing: field 3 is read first
      {{"K", "1", "2", "0"}, "List index (4) out of bounds"},  // the result name, after the sum
      {{"X", "1", "2", "0", "R"}, ""},                         // no store holds K: all empty
      {{"K", "1", "2", "0", "R"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.store.size());
    const engine::ParameterLists parameters{engine::ParameterStore(c.store)};
    engine::ScriptRun run(lists, parameters);
    run.programCounter = 1;
    std::string error;
    try {
      engine::RunMathematics(run);
    } catch (const utils::RuntimeError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(harness.Var("R"), "3");
}

}  // namespace
