/*
 * Checks that QuoteArguments puts each argument in double quotes, doubles any quote inside it and
 * joins them with one blank. It also checks that SplitCommandLine reads such a line back into the
 * same list, and that QuotedCommandLine builds the line from the process arguments that follow the
 * program path.
 */
#include "utils/quoted_command_line.h"

#include <gtest/gtest.h>

#include "utils/locations.h"
#include "utils/processes.h"

namespace {

const std::vector<std::vector<std::string>> kArgumentLists = {
    {"a", "b"},
    {},
    {""},
    {"\"quoted\"", "x"},
    {"with blank", "a\"b", "", "last"},
    {"/s", "NAME=va lue", "café"},
};

TEST(QuotedCommandLine, QuotesEveryArgumentAndDoublesInnerQuotes) {
  EXPECT_EQ(utils::QuoteArguments({"a", "b"}), "\"a\" \"b\"");
  EXPECT_EQ(utils::QuoteArguments({}), "");
  EXPECT_EQ(utils::QuoteArguments({""}), "\"\"");
  // Traced: "\"q" gives an opening quote, the doubled inner quote, q and a closing quote; "x y"
  // keeps its blank inside its quotes.
  EXPECT_EQ(utils::QuoteArguments({"\"q", "x y"}), "\"\"\"q\" \"x y\"");
}

TEST(QuotedCommandLine, SplitCommandLineReadsTheArgumentsBack) {
  for (const auto& arguments : kArgumentLists) {
    EXPECT_EQ(utils::SplitCommandLine(utils::QuoteArguments(arguments)), arguments)
        << utils::QuoteArguments(arguments);
  }
}

TEST(QuotedCommandLine, TakesTheProcessArgumentsAfterTheProgram) {
  // The process arguments are global, so they are saved here and set back before the check, which
  // leaves them unchanged for later tests.
  const std::vector<std::string> saved = utils::ProcessArguments();
  const char* argv[] = {"/x/zeltstub", "/s", "A=b c", "\"q"};
  utils::SetProcessArguments(4, argv);
  const std::string line = utils::QuotedCommandLine();
  std::vector<const char*> restore;
  // The pointers point into saved, which lives until the end of the test, so they stay valid
  // through the restoring call.
  for (const std::string& a : saved) restore.push_back(a.c_str());
  utils::SetProcessArguments(static_cast<int>(restore.size()), restore.data());
  EXPECT_EQ(line, "\"/s\" \"A=b c\" \"\"\"q\"");
}

}  // namespace
