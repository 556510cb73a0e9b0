/*
 * Checks the preprocessor that handles compiler variables before a script runs. A Script builds
 * the parallel command, key and flag lists plus the flat parameter store; the fixture's Run
 * preprocesses them and closes the include level again. Kept branches stay, while directives,
 * untaken branches and commented-out lines become "Comment" lines. The #NAME# references in kept
 * fields are then replaced. Compiler variables and the include level are engine globals, so every
 * test resets them, either through the fixture's destructor or by calling ResetGlobals itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/preprocessor/compiler_variable_text.h"
#include "engine/preprocessor/preprocess_compiler_variables.h"
#include "utils/errors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A script for the preprocessor: one entry per line, each with its key K<n> and fields.
struct Script {
  // Parallel per-line lists; store is flat, each line's key followed by its fields, which is how
  // the preprocessor finds them.
  std::vector<std::string> commands, keys, flags;
  std::vector<std::string> store;

  Script& Add(const std::string& command, std::vector<std::string> fields = {},
              bool commentedOut = false) {
    // Keys count from 0: the first line added is K0.
    keys.push_back("K" + std::to_string(commands.size()));
    commands.push_back(command);
    // "C" marks a line as commented out.
    flags.push_back(commentedOut ? "C" : "");
    store.push_back(keys.back());
    store.insert(store.end(), fields.begin(), fields.end());
    return *this;
  }
  Script& If(const std::string& variable, const std::string& op, const std::string& value,
             const std::string& negate = "FALSE", bool commentedOut = false) {
    return Add("Compiler Variable If", {variable, op, value, negate}, commentedOut);
  }
};

// What one preprocessing answers: its code, its message, the commands after rewriting and the
// substituted parameter lists.
struct Result {
  std::int32_t answer;
  std::string message;
  std::vector<std::string> commands;
  engine::ParameterLists lists;
};

class Preprocessor : public ::testing::Test {
 protected:
  // Clears the compiler variables and include level, so one test's settings cannot reach the next.
  ~Preprocessor() override { engine::ResetGlobals(); }

  // One outermost preprocessing, closed again; the commands as they were before the close.
  Result Run(const Script& script, std::string variables = "", int buildMode = 2) {
    engine::ParameterLists given;
    given.emplace_back(script.store);
    Result result;
    result.commands = script.commands;
    // The tests show that build mode 2 makes BUILDMODE "WEB", 0 selects the CD branch, and the
    // title fills #TITLE#.
    result.answer = engine::PreprocessCompilerVariables(
        given, result.commands, script.keys, script.flags, variables, result.lists, result.message,
        {buildMode, "English", "My Title", false});
    lastVariables_ = variables;
    // Only a successful outermost call is at level 1 here; a call refused for unpaired directives
    // has left the level at 0.
    if (engine::IncludeLevel() == 1) {
      std::vector<std::string> restored = result.commands;
      engine::ParameterLists lists = result.lists;
      // Closing the outermost level puts the original command names back and empties the lists.
      engine::EndIncludeLevel(lists, restored);
      EXPECT_EQ(restored, script.commands);  // the names come back at the close
      EXPECT_TRUE(lists.empty());
    }
    EXPECT_EQ(engine::IncludeLevel(), 0);
    return result;
  }
  std::string lastVariables_;
};

TEST_F(Preprocessor, TheTakenBranchStaysAndTheOtherBecomesComments) {
  Script script;
  script.Add("Set Variable", {"A", "#TITLE# on #PLATFORM#"})
      .If("BUILDMODE", "0", "WEB")
      .Add("Set Variable", {"WEB", "yes"})
      .If("LANGUAGE", "4", "english")  // nested: evaluated inside the taken branch
      .Add("Set Variable", {"LANG", "yes"})
      .Add("Compiler Variable End")
      .Add("Compiler Variable Else")
      .Add("Set Variable", {"CD", "yes"})
      .Add("Compiler Variable End")
      .Add("Set Variable", {"AFTER", "yes"});
  // Body lines stay, directive lines become comments, and the CD branch is commented out.
  const Result r = Run(script);
  EXPECT_EQ(r.answer, -1);
  EXPECT_EQ(r.message, "Script compiled successfully");
  EXPECT_THAT(r.commands,
              ElementsAre("Set Variable", "Comment", "Set Variable", "Comment", "Set Variable",
                          "Comment", "Comment", "Comment", "Comment", "Set Variable"));
  ASSERT_EQ(r.lists.size(), 1u);
  // Entry 0 is the key K0 and entry 1 the name A, so entry 2 is the substituted text.
  EXPECT_EQ(r.lists[0].Entries()[2], "My Title on MACOS");
  // Names are looked up without regard to case.
  EXPECT_EQ(engine::CompilerVariableValue("buildmode"), "WEB");
  EXPECT_EQ(engine::CompilerVariableValue("DOWNEXTENSION"), ".dmg");

  // For a CD build the Else branch is taken and the nested If is never evaluated.
  const Result cd = Run(script, "", 0);
  EXPECT_THAT(cd.commands,
              ElementsAre("Set Variable", "Comment", "Comment", "Comment", "Comment", "Comment",
                          "Comment", "Set Variable", "Comment", "Set Variable"));
}

// The cases show the operator codes: 0 equal, 1 contains, 2 greater, 3 contains ignoring case, 4
// equal ignoring case, 5 defined; any other code never holds.
TEST_F(Preprocessor, ConditionsCompareAsNumbersOrTexts) {
  const struct {
    std::string variables, variable, op, value, negate;
    bool holds;
  } cases[] = {
      {"N=10", "N", "2", "9", "FALSE", true},         // integers
      {"N=b10", "N", "2", "b9", "FALSE", false},      // texts, byte-wise
      {"N=007", "N", "0", "7", "FALSE", true},        // equal as integers
      {"N=007", "N", "1", "7", "FALSE", true},        // "contains" is equality for integers
      {"N=Hello", "N", "1", "ell", "FALSE", true},    // contains
      {"N=Hello", "N", "1", "ELL", "FALSE", false},   // ... exactly
      {"N=Hello", "N", "3", "ELL", "FALSE", true},    // contains ignoring case
      {"N=Hello", "N", "4", "hELLO", "FALSE", true},  // equal ignoring case
      {"N=Hello", "N", "0", "hello", "FALSE", false},
      {"N=Hello", "N", "0", "Hello", "TRUE", false},  // negated
      // A reference in field 1 is substituted first: its value is then read as a name.
      {"N=Hello", "#N#", "0", "Hello", "FALSE", false},
      {"", "#U#", "0", "#U#", "FALSE", true},
      {"N=a,M=a", "N", "0", "#M#", "FALSE", true},        // substituted before the walk
      {"N=#UNSET#", "N", "0", "#UNSET#", "FALSE", true},  // undefined stays as written
      {"N=x", "N", "9", "x", "FALSE", false},             // unknown operator
      {"", "UNDEFINED", "5", "", "TRUE", true},           // "is defined", negated
      {"N=x", "N", "5", "", "FALSE", true},
      {"N=x", "#N#", "5", "", "FALSE", true},
  };
  for (const auto& c : cases) {
    Script script;
    script.If(c.variable, c.op, c.value, c.negate)
        .Add("Set Variable", {"IN", "1"})
        .Add("Compiler Variable End");
    const Result r = Run(script, c.variables);
    EXPECT_EQ(r.commands[1], c.holds ? "Set Variable" : "Comment")
        << c.variables << " " << c.variable << " " << c.op << " " << c.value;
  }
}

TEST_F(Preprocessor, UnpairedDirectivesLeaveTheScriptAlone) {
  Script fewer;
  fewer.If("A", "0", "1").If("A", "0", "1").Add("Set Variable", {"X", "#TITLE#"});
  fewer.Add("Compiler Variable End");
  const Result r = Run(fewer);
  // Unpaired If and End are refused as a whole: the commands stay as given and no lists are built,
  // not even with #TITLE# present.
  EXPECT_EQ(r.answer, 2147483644);
  EXPECT_EQ(r.message, "Insufficient COMPILER VARIABLE END statements");
  EXPECT_EQ(r.commands, fewer.commands);
  EXPECT_TRUE(r.lists.empty());

  Script more;
  more.Add("Compiler Variable End");
  EXPECT_EQ(Run(more).message, "Too many COMPILER VARIABLE END statements");

  // A commented-out If neither counts nor opens a block; it becomes a comment like any
  // commented-out line.
  Script commented;
  // The If here has no End, yet the script compiles, because the commented-out If opens no block.
  commented.If("A", "0", "1", "FALSE", true).Add("Set Variable", {"X", "1"});
  const Result c = Run(commented);
  EXPECT_EQ(c.answer, -1);
  EXPECT_THAT(c.commands, ElementsAre("Comment", "Set Variable"));
}

TEST_F(Preprocessor, ANegationThatIsNoTruthValueRaises) {
  Script script;
  script.If("A", "0", "1", "perhaps").Add("Compiler Variable End");
  // The throw leaves Run before its own checks, so the level is checked here.
  EXPECT_THROW(Run(script), utils::RuntimeError);
  EXPECT_EQ(engine::IncludeLevel(), 0);
}

TEST_F(Preprocessor, InnerCallsOnlyCountLevels) {
  Script script;
  script.Add("Set Variable", {"A", "#TITLE#"});
  engine::ParameterLists given, outer, inner;
  given.emplace_back(script.store);
  std::vector<std::string> commands = script.commands;
  std::string variables, message;
  // The last option set to true makes PELK_SIGNED read TRUE.
  engine::PreprocessCompilerVariables(given, commands, script.keys, script.flags, variables, outer,
                                      message, {0, "English", "T", true});
  EXPECT_EQ(engine::CompilerVariableValue("PELK_SIGNED"), "TRUE");
  // A call made while a level is open only raises the level and returns the store as given.
  engine::PreprocessCompilerVariables(given, commands, script.keys, script.flags, variables, inner,
                                      message, {0, "English", "T", true});
  EXPECT_EQ(engine::IncludeLevel(), 2);
  EXPECT_EQ(inner[0].Entries(), script.store);  // handed back unsubstituted
  engine::EndIncludeLevel(inner, commands);
  EXPECT_FALSE(inner.empty());  // only the outermost close empties
  engine::EndIncludeLevel(outer, commands);
  EXPECT_EQ(engine::IncludeLevel(), 0);
  EXPECT_TRUE(outer.empty());
}

TEST(CompilerVariableText, ReferencesExpandThroughOtherVariables) {
  // B's value #A# expands in turn, and the lower-case reference finds B.
  EXPECT_EQ(engine::ReplaceHashNames("[#b#]", "A=x,B=#A#"), "[x]");
  EXPECT_EQ(engine::ReplaceHashNames("no hash", "A=x"), "no hash");
  EXPECT_EQ(engine::ReplaceHashNames("#C#", "A=x"), "#C#");
  EXPECT_TRUE(engine::IsCompilerVariableDefined("a", "A=x"));
  EXPECT_FALSE(engine::IsCompilerVariableDefined("c", "A=x"));
  EXPECT_EQ(engine::HashNameOf("#NAME#"), "NAME");
  // HashNameOf answers a name only when the whole text is one name between two hashes.
  for (const char* notOne : {"NAME", "#A#B#", "#A", "x#A#"})
    EXPECT_EQ(engine::HashNameOf(notOne), "");
}

TEST(CompilerVariableText, AVariableThatRefersToItselfIsStopped) {
  // Both a direct self-reference and a cycle through another variable are stopped.
  for (const char* variables : {"A=#A##A#", "A=#B#x,B=#A#y"}) {
    try {
      engine::ReplaceHashNames("#A#", variables);
      ADD_FAILURE() << variables;
    } catch (const utils::RuntimeError& e) {
      EXPECT_THAT(e.what(), HasSubstr("refer to themselves")) << variables;
    }
  }
  Script script;
  script.Add("Set Variable", {"X", "#A#"});
  engine::ParameterLists given, lists;
  given.emplace_back(script.store);
  std::vector<std::string> commands = script.commands;
  std::string variables = "A=#A##A#", message;
  // Inside preprocessing the same error is reported as code 2147483644 with its message, and no
  // level is left open.
  EXPECT_EQ(engine::PreprocessCompilerVariables(given, commands, script.keys, script.flags,
                                                variables, lists, message, {}),
            2147483644);
  EXPECT_THAT(message, HasSubstr("refer to themselves"));
  EXPECT_EQ(engine::IncludeLevel(), 0);
  engine::ResetGlobals();
}

TEST(CompilerVariableText, SetReplacesTheFirstOfTheNameOrAppends) {
  std::string text = "a=1,B=2,A=3";
  engine::SetCompilerVariable(text, "A", "new value");
  // The first entry of the name is replaced, whatever its case, and a later A=3 stays; the
  // replaced entry comes back quoted, while the appended C= does not.
  EXPECT_EQ(text, "\"A=new value\",B=2,A=3");
  engine::SetCompilerVariable(text, "C", "");
  EXPECT_EQ(text, "\"A=new value\",B=2,A=3,C=");
  engine::LoadCompilerVariables("N=42,T=true,X=abc,plain");
  EXPECT_EQ(engine::CompilerVariableAsInteger("n"), 42);
  EXPECT_TRUE(engine::CompilerVariableAsBoolean("T"));
  // A value that is no integer reads as 0, and one that is no truth value reads as false.
  EXPECT_EQ(engine::CompilerVariableAsInteger("X"), 0);
  EXPECT_FALSE(engine::CompilerVariableAsBoolean("X"));
  // An entry without "=" is found under the empty name.
  EXPECT_EQ(engine::CompilerVariableValue(""), "plain");
  engine::ResetGlobals();
}

}  // namespace
