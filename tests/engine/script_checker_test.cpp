#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle-builder/database_builder.h"
#include "bundle-builder/script_source.h"
#include "bundle-builder/setup_conf.h"
#include "engine/checker/compile_script.h"
#include "engine/engine_globals.h"
#include "engine/interpreter/prepared_lines.h"
#include "engine/variables/variable_store.h"

namespace {

using ::testing::HasSubstr;

struct Answer {
  std::int32_t index;
  std::string message;
};

// The database of script lines written as in script.txt (command TAB fields, "//" for
// commented out).
stub::DatabaseFile DatabaseOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  auto config = bundle::ParseSetupConfig("name = Check\ntitle = Check\n", "setup.conf", "20261214");
  return bundle::BuildSetupDatabase(bundle::ParseScriptSource(text, "script.txt"), config,
                                    "script.txt", "setup.conf");
}

// Checks the script lines as a run does.
Answer Check(const std::vector<std::string>& lines) {
  const auto file = DatabaseOf(lines);
  engine::ParameterLists parameters;
  parameters.emplace_back(file.data.scriptParameters);
  Answer answer;
  answer.index = engine::CompileScript(file.data.script, parameters, answer.message);
  return answer;
}

// Checks the script lines with their line rules cut into that many slices.
engine::CheckOutcome CheckInSlices(const std::vector<std::string>& lines, size_t slices) {
  const auto file = DatabaseOf(lines);
  const engine::ParameterLists parameters{engine::ParameterStore(file.data.scriptParameters)};
  return engine::CheckScript(
      file.data.script, parameters,
      engine::PrepareLines(file.data.script.commands, file.data.script.keys, parameters),
      [&file]() -> const utils::TextList& { return file.data.includeLevels; }, slices);
}

constexpr std::int32_t kSound = -1;
constexpr std::int32_t kCounts = 2147483644;
const std::string kOk = "Script compiled successfully";

// Scripts the check refuses: the faulty line's index and the message.
struct FaultCase {
  std::vector<std::string> script;
  std::int32_t index;
  std::string message;
};

void ExpectFaults(const std::vector<FaultCase>& cases) {
  for (const auto& c : cases) {
    const Answer answer = Check(c.script);
    EXPECT_EQ(answer.index, c.index) << c.message << " in " << testing::PrintToString(c.script);
    EXPECT_EQ(answer.message, c.message) << testing::PrintToString(c.script);
  }
}

class ScriptChecker : public ::testing::Test {
 protected:
  ~ScriptChecker() override {
    engine::ClearVariables();
    engine::ResetGlobals();
  }
};

TEST_F(ScriptChecker, EachFaultGivesItsMessageAtItsLine) {
  ExpectFaults({
      {{"Set Variable\tA\t1", "End"}, 1, "IF conditional closed outside of IF conditional scope"},
      {{"If\tTITLE\t0\tx", "While\tTITLE\t0\tx", "End", "Wend"},
       2,
       "IF conditional closed outside of LOOP scope"},
      {{"If\tTITLE\t0\tx", "Break", "End"}, 1, "Break not allowed outside of LOOP scope"},
      {{"Continue"}, 0, "Continue not allowed outside of LOOP scope"},
      {{"Set Variable\tA\t1", "Else", "End"},
       1,
       "Else not allowed outside of IF conditional scope"},
      {{"If\tTITLE\t0\tx", "End", "Else If\tTITLE\t0\tx"},
       2,
       "Else If not allowed outside of IF conditional scope"},
      {{"While\tTITLE\t0\tx", "Else", "Wend"},
       1,
       "Else not allowed outside of IF conditional scope"},
      {{"Wend"}, 0, "WHILE loop closed outside of WHILE loop scope"},
      {{"While\tTITLE\t0\tx", "If\tTITLE\t0\tx", "Wend", "End"},
       2,
       "WHILE loop closed outside of CONDITIONAL or REPEAT or FOR EACH loop scope"},
      {{"Until\tTITLE\t0\tx"}, 0, "REPEAT loop closed outside of REPEAT loop scope"},
      {{"Repeat", "For Each\tI\t,\ta,b", "Until\tTITLE\t0\tx", "Next"},
       2,
       "REPEAT loop closed outside of CONDITIONAL or WHILE or FOR EACH loop scope"},
      {{"For Each\tI\t,\ta", "For Each\ti\t,\tb", "Next", "Next"},
       1,
       "FOR EACH variable re-used inside nested FOR EACH loop"},
      {{"Next"}, 0, "FOR EACH loop closed outside of FOR EACH loop scope"},
      {{"For Each\tI\t,\ta", "Repeat", "Next", "Until\tTITLE\t0\tx"},
       2,
       "FOR EACH loop closed outside of CONDITIONAL or REPEAT or WHILE loop scope"},
      {{"Wizard Loop", "Label\tx", "End"},
       1,
       "LABEL statements cannot be nested inside loops/conditionals"},
      {{"Label\tDone", "//Label\tDONE"}, 1, "LABEL re-defined: DONE"},
      {{"Get Folder Location\t\t1"}, 0, "Variable required"},
      {{"Convert Path\tUNKNOWN\t1"}, 0, "Variable not defined: UNKNOWN"},
      {{"Web Media Block\ta:b\thttp://x"}, 0, "Web Media Block name must be a legal file name"},
      {{"Web Media Block\ta:b"}, 0, "Web Media Block must have at least one download URL"},
      {{"Delete Files\tx\t*\tFALSE\t0"}, 0, "At least one delete mode must be selected"},
      {{"Install Files\tsrc\t*"},
       0,
       "A target folder must be specified for files that are being installed.\rThe value "
       "$TARGETDIR$ represents the destination folder chosen by the user."},
      {{"Evaluate Expression\t\"a\" = \tR"},
       0,
       "Syntax error in expression. Please review the help topic \"Evaluate Expression\" for the "
       "correct syntax."},
      {{"Set Variable\tI\t1", "For Each\ti\t,\ta", "Next"},
       1,
       "FOR EACH variable previously defined outside FOR EACH loop"},
      {{"GoTo Label\tNowhere"}, 0, "LABEL undefined: Nowhere"},
      {{"Read from Binary File\t\t"}, 0, "File or folder path required"},
      {{"Set File Attributes"}, 0, "File or folder path required"},
      {{"Get File Size\tR"}, 0, "File or folder path required"},
      {{"Display Dialog\t\tR"}, 0, "Dialog name not specified"},
      {{"Display Dialog\twelcome\tR\t0\tSKIPVAR"}, 0, "Variable not defined: SKIPVAR"},
      {{"Set Variable\tA\t1", "Halt Compilation"}, 1, "Aborted by Halt Compilation"},
      {{"Halt Compilation\ta$NEWLINE$b"}, 0, "Aborted by Halt Compilation: a\nb"},
      {{"Wizard Loop", "Display Dialog\tone", "Set Variable\tA\t1", "End"},
       2,
       "Statements other than DISPLAY DIALOG not allowed inside WIZARD LOOP"},
      {{"Delete Files\tx\t*\tmaybe\tTRUE"}, 0, "\"maybe\" is not a valid boolean."},
  });
}

// The steps rank their faults whatever the lines: scopes, labels, line rules, Wizard Loop
// contents; a later step's fault on an earlier line loses.
TEST_F(ScriptChecker, AnEarlierStepsFaultWinsOverAFaultOnAnEarlierLine) {
  ExpectFaults({
      {{"Label\tA", "Label\tA", "End"}, 2, "IF conditional closed outside of IF conditional scope"},
      {{"Label\tA", "Label\ta", "If\tTITLE\t0\tx"}, kCounts, "Insufficient END statements"},
      {{"Convert Path\tNOPE\t1", "Label\tA", "Label\tA"}, 2, "LABEL re-defined: A"},
      {{"Wizard Loop", "Set Variable\tA\t1", "End", "Convert Path\tNOPE\t1"},
       3,
       "Variable not defined: NOPE"},
      {{"Wizard Loop", "Set Variable\tA\t1", "End", "Label\tB", "//Label\tb"},
       4,
       "LABEL re-defined: b"},
      // Only the first Wizard Loop fault counts, and only once the rules passed.
      {{"Wizard Loop", "Set Variable\tA\t1", "End", "Wizard Loop", "Comment", "Wend", "End"},
       5,
       "WHILE loop closed outside of WHILE loop scope"},
      {{"Wizard Loop", "Comment", "End", "Wizard Loop", "Set Variable\tA\t1", "Set Variable\tB\t1",
        "End"},
       4,
       "Statements other than DISPLAY DIALOG not allowed inside WIZARD LOOP"},
  });
}

// The store ends with the names the check knew when it stopped: persistent names only once
// scopes and labels passed, a loop variable not after its Next.
TEST_F(ScriptChecker, TheStoreKeepsTheNamesKnownWhereTheCheckStopped) {
  const std::string kept = "Set Variable\tKEPT$PELK$PELK$TRUE\tx";
  Check({kept, "Label\tA", "Label\tA"});
  EXPECT_FALSE(engine::VariableExists("KEPT"));
  EXPECT_TRUE(engine::VariableExists("TITLE"));
  Check({kept, "Set Variable\tmine\t1", "Convert Path\tNOPE\t1", "Set Variable\tLATER\t1"});
  EXPECT_TRUE(engine::VariableExists("KEPT"));
  EXPECT_TRUE(engine::VariableExists("MINE"));
  EXPECT_FALSE(engine::VariableExists("LATER"));
  Check({"For Each\tI\t,\ta", "Next", "For Each\tJ\t,\ta", "Convert Path\tNOPE\t1", "Next"});
  EXPECT_FALSE(engine::VariableExists("I"));
  EXPECT_TRUE(engine::VariableExists("J"));
}

// Slices checked at once answer as one walk over the lines does: a name asked in one slice and
// defined or removed in an earlier one, faults on either side of a slice's border, and the names
// left known where the check stopped.
TEST_F(ScriptChecker, SlicesCheckedAtOnceAnswerAsOneWalk) {
  const std::vector<FaultCase> cases = {
      {{"Set Variable\tA\t1", "Comment", "Convert Path\tA\t1", "Convert Case\tTITLE\t0"},
       kSound,
       kOk},
      {{"For Each\tI\t,\ta", "Convert Case\tI\t0", "Next", "Convert Path\tI\t1"},
       3,
       "Variable not defined: I"},
      {{"For Each\tI\t,\ta", "Next", "For Each\ti\t,\tb", "Convert Case\tI\t0", "Next"},
       kSound,
       kOk},
      {{"Convert Path\tNOPE\t1", "Set Variable\tNOPE\t1", "Set Variable\tLATER\t1"},
       0,
       "Variable not defined: NOPE"},
      {{"Set Variable\tX\t1", "Display Dialog\tname\tR\t0\tNOPE", "Set Variable\tLATER\t1"},
       1,
       "Variable not defined: NOPE"},
      {{"Set Variable\tI\t1", "Comment", "For Each\ti\t,\ta", "Next"},
       2,
       "FOR EACH variable previously defined outside FOR EACH loop"},
      {{"Set Variable\tX\t1", "If\tNOPE\t0\t$NOPE2$", "End"}, 1, "Variable not defined: $NOPE2$"},
      {{"Set Variable\tX\t1", "Set Variable\tY\t1", "Convert Path\tNOPE\t1",
        "Get Folder Location\t\t1"},
       2,
       "Variable not defined: NOPE"},
      {{"Set Variable\tX\t1", "Get Folder Location\t\t1", "Convert Path\tNOPE\t1"},
       1,
       "Variable required"},
      // More names outside the command table than a cache keeps, in every slice.
      {{"If\tTITLE\t0\tx", "Else", "End", "Label\tA", "Ignore", "Made Up", "Also Made Up",
        "If\tTITLE\t0\tx", "Else", "End", "Label\tB", "Ignore", "Made Up", "Also Made Up",
        "Convert Path\tNOPE\t1"},
       14,
       "Variable not defined: NOPE"},
      // A name from before asked again: the same answer, the first asking line fails.
      {{"Set Variable\tX\t1", "Convert Case\tTITLE\t0", "Convert Path\tTITLE\t1",
        "Convert Path\tNOPE\t1", "Convert Case\tNOPE\t0"},
       3,
       "Variable not defined: NOPE"},
      {{"Wizard Loop", "Set Variable\tA\t1", "End", "Set Variable\tB\t1", "Convert Path\tNOPE\t1"},
       4,
       "Variable not defined: NOPE"},
      // Persistent names count from the first line, from commented-out lines and from lines
      // after a fault of their slice.
      {{"Convert Path\tKEPT\t1", "Comment", "//Set Variable\tKEPT$PELK$PELK$TRUE\tx"}, kSound, kOk},
      {{"Convert Path\tKEPT\t1", "Convert Path\tNOPE\t1", "Set Variable\tKEPT$PELK$PELK$TRUE\tx"},
       1,
       "Variable not defined: NOPE"},
  };
  for (const FaultCase& c : cases) {
    const engine::CheckOutcome whole = CheckInSlices(c.script, 1);
    EXPECT_EQ(whole.answer, c.index) << testing::PrintToString(c.script);
    EXPECT_EQ(whole.message, c.message);
    for (size_t slices = 2; slices <= c.script.size(); ++slices) {
      const engine::CheckOutcome sliced = CheckInSlices(c.script, slices);
      EXPECT_EQ(sliced.answer, whole.answer)
          << slices << " slices of " << testing::PrintToString(c.script);
      EXPECT_EQ(sliced.message, whole.message) << slices;
      EXPECT_EQ(sliced.knownNames, whole.knownNames) << slices;
    }
  }
  // Where the check stopped: a name defined on the faulty line before its fault is known, one
  // defined after it is not, whatever slice defined it.
  const engine::CheckOutcome stopped = CheckInSlices(cases[4].script, 3);
  EXPECT_THAT(stopped.knownNames, testing::Contains("R"));
  EXPECT_THAT(stopped.knownNames, testing::Not(testing::Contains("LATER")));
}

TEST_F(ScriptChecker, ConditionsNameTheFieldThatIsNotDefined) {
  ExpectFaults({
      {{"If\t\t0\tx", "End"}, 0, "Variable required"},
      {{"While\tNOPE\t0\tx", "Wend"}, 0, "Variable not defined: NOPE"},
      {{"Repeat", "Until\t$NOPE$\t0\tx"}, 1, "Variable not defined: $NOPE$"},
      {{"If\tTITLE\t0\tx", "Else If\tTITLE\t0\t$NOPE$", "End"}, 1, "Variable not defined: $NOPE$"},
      {{"If\tNOPE\t0\t$NOPE2$", "End"}, 0, "Variable not defined: $NOPE2$"},  // both fail
      {{"If\t$TITLE$\t0\tliteral text", "End"}, kSound, kOk},
      {{"If\tNOPE\t5\t$NOPE2$", "End"}, kSound, kOk},  // "is defined" tests nothing
  });
}

TEST_F(ScriptChecker, UnbalancedBlocksAreCountedInBothDirections) {
  const struct {
    std::vector<std::string> script;
    std::string message;
  } cases[] = {
      {{"If\tTITLE\t0\tx"}, "Insufficient END statements"},
      {{"Wizard Loop", "Display Dialog\ta", "End", "End"}, "Too many END statements"},
      {{"While\tTITLE\t0\tx"}, "Insufficient WEND statements"},
      {{"Repeat"}, "Insufficient UNTIL statements"},
      {{"For Each\tI\t,\ta"}, "Insufficient NEXT statements"},
      // Unmatched closers fail at the line, unless an earlier Wizard Loop makes End unchecked.
      {{"Wizard Loop", "End", "Wend"}, "WHILE loop closed outside of WHILE loop scope"},
      // The first kind that differs is named: If/End before While/Wend.
      {{"While\tTITLE\t0\tx", "Wizard Loop"}, "Insufficient END statements"},
  };
  for (const auto& c : cases) {
    const Answer answer = Check(c.script);
    EXPECT_EQ(answer.message, c.message);
    if (c.message.ends_with("statements")) {
      EXPECT_EQ(answer.index, kCounts) << c.message;
    }
  }
  // "Too many" for the loop kinds cannot be reached through a line: each surplus closer fails
  // at its line first. So the count check is shown on the If kind, the one a Wizard Loop hides.
}

TEST_F(ScriptChecker, SoundScriptsPass) {
  const std::vector<std::vector<std::string>> scripts = {
      {},
      {"Comment\tonly comments", "//If\tNOPE\t0\tx"},
      // Every kind of block inside every other, Break in an If in a loop, Continue in a loop.
      {"Set Variable\tLIST\ta,b", "While\tTITLE\t1\tx", "Repeat", "For Each\tI\t,\t$LIST$",
       "If\tI\t0\ta", "Break", "Else If\tI\t0\tb", "Continue", "Else", "End", "Next",
       "Until\tTITLE\t0\tx", "Wend"},
      {"Label\tTop", "If\tTITLE\t0\tx", "GoTo Label\ttop", "End", "Label\tAfter"},
      {"GoTo Label\tHidden", "//Label\tHidden"},
      // A persistent Set Variable makes its name known even to the lines before it.
      {"Convert Path\tKEPT\t1", "Set Variable\tKEPT$PELK$PELK$TRUE\tx"},
      {"Wizard Loop", "Display Dialog\tone", "//Set Variable\tA\t1", "Comment\tfine", "Ignore",
       "Display Dialog\ttwo", "End"},
      {"Web Media Block\ta/b:c/name\thttp://x", "Web Media Block\t"},
      {"Read Registry\tR|x", "Check Registry\tS|y", "If\tR\t0\t$S$", "End"},
      {"Parse String\tx\t,\t\tSECOND", "Convert Case\tSECOND\t0"},
      {"Mathematics\t1\t2\t13", "Mathematics\t1\t2\t14"},
      {"System Restore\tFALSE", "Delete Files\tx\t*\tFALSE\t1"},
      // The For Each variable is known only inside its loop; afterwards a For Each may reuse it.
      {"For Each\tI\t,\ta", "Convert Case\tI\t0", "Next", "For Each\tI\t,\tb", "Next"},
      // A result stored into the loop variable inside the loop and again after Next defines it
      // anew: the second store is not skipped as a name defined already.
      {"For Each\tI\t,\ta", "Set Variable\tI\tx", "Next", "Set Variable\tI\t1",
       "Convert Path\tI\t1"},
  };
  for (const auto& script : scripts) {
    const Answer answer = Check(script);
    EXPECT_EQ(answer.index, kSound) << answer.message << " in " << testing::PrintToString(script);
    EXPECT_EQ(answer.message, kOk);
  }
}

TEST_F(ScriptChecker, TheLoopVariableIsUndefinedAfterNext) {
  const Answer answer =
      Check({"For Each\tI\t,\ta", "Next", "Set Variable\tX\t1", "Convert Path\tI\t1"});
  EXPECT_EQ(answer.index, 3);
  EXPECT_EQ(answer.message, "Variable not defined: I");
}

TEST_F(ScriptChecker, KnownNamesAreTheCheckersOwnList) {
  // Known before any line: the checker's list, not the interpreter's predefined names.
  EXPECT_EQ(Check({"If\tSAVEDATA\t0\tx", "End"}).index, kSound);
  EXPECT_EQ(Check({"If\tCUSTOM_TASKBAR_PROGRESS_MAX\t0\tx", "End"}).index, kSound);
  EXPECT_EQ(Check({"If\tPELK_IsCancelled\t0\tx", "End"}).message,
            "Variable not defined: PELK_IsCancelled");
  // The check left its names in the store for the interpreter to clear.
  EXPECT_TRUE(engine::VariableExists("NATIVE_OVERRIDE_NON_RESTORABLE_PERMISSIONS"));
}

// Each command stores into the field its rule names: a result in that field makes the name
// known to the next line, the same name one field further on does not.
TEST_F(ScriptChecker, ResultVariablesAreReadFromTheirOwnField) {
  const struct {
    std::string command;
    size_t field;
    bool required;
  } cases[] = {
      {"Format String", 1, true},
      {"Set Variable", 1, true},
      {"Is File Locked", 2, true},
      {"Read from Text File", 2, true},
      {"Evaluate Expression", 2, true},
      {"Get Component Space", 2, true},
      {"Evaluate XPath Query", 3, true},
      {"Check Service", 3, true},
      {"System Restore", 3, true},
      {"Browse for File", 4, true},
      {"Mathematics", 4, true},
      {"Find All Files", 4, true},
      {"Apply Patch", 1, false},
      {"Get File Size", 1, false},
      {"Display Dialog", 2, false},
      {"Terminate Process", 2, false},
      {"Read from Text File", 3, false},
      {"Download File", 3, false},
      {"File Bag", 4, false},
      {"Delete 7Zip Archive", 4, false},
      {"MessageBox", 5, false},
      {"Run Program", 5, false},
      {"Remote Run Program", 6, false},
      {"Run Script", 6, false},
      {"Run Program As", 8, false},
      {"Compress 7Zip Archive", 10, false},
  };
  // Fields before the result: values the command's other rules accept.
  auto filler = [](const std::string& command, size_t n) -> std::string {
    if (command == "Evaluate Expression" && n == 1) return "\"a\" = \"a\"";
    if (command == "System Restore" && n == 1) return "TRUE";
    return "x";
  };
  for (const auto& c : cases) {
    std::string line = c.command, slipped = c.command;
    for (size_t n = 1; n < c.field; ++n) {
      line += "\t" + filler(c.command, n);
      slipped += "\t" + filler(c.command, n);
    }
    line += "\tR";
    if (c.command == "Get File Size") line += "\tfile";  // its path comes after the result
    slipped += "\t\tR";
    const std::string use = "Convert Case\tR\t0";
    EXPECT_EQ(Check({line, use}).index, kSound) << line;
    const Answer answer = Check({slipped, use});
    if (c.required) {
      EXPECT_EQ(answer.index, 0) << slipped;
      EXPECT_EQ(answer.message, "Variable required") << slipped;
    } else {
      EXPECT_EQ(answer.index, 1) << slipped;
      EXPECT_EQ(answer.message, "Variable not defined: R") << slipped;
    }
  }
}

TEST_F(ScriptChecker, ParseStringNeedsOneOfItsTwoResults) {
  EXPECT_EQ(Check({"Parse String\tx\t,\t\t"}).message, "Variable required");
  EXPECT_EQ(Check({"Parse String\tx\t,\tFIRST", "Convert Case\tFIRST\t0"}).index, kSound);
}

TEST_F(ScriptChecker, AnIncludesResultIsKnownAfterItsReturn) {
  engine::Globals().database.includeLevels = {"0*0", "0*1", "RESULT*1", "0*0"};
  const std::vector<std::string> script = {"Comment", "Return from Include Script", "Comment",
                                           "Convert Case\tRESULT\t0"};
  EXPECT_EQ(Check(script).index, kSound);
  engine::Globals().database.includeLevels = {"0*0", "0*1", "0*1", "0*0"};
  EXPECT_EQ(Check(script).message, "Variable not defined: RESULT");
}

// A start-up hands the check room for its line ends made ahead: used when it has one entry per
// line with a key, passed over otherwise, with the same findings either way.
TEST_F(ScriptChecker, LineEndsInRoomMadeAheadFindTheSame) {
  const engine::ParameterLists parameters{
      engine::ParameterStore({"K1", "FIRST", "K2", "K3", "SECOND"})};
  const engine::IncludeLevelsSource noLevels = []() -> const utils::TextList& {
    static const utils::TextList kNone;
    return kNone;
  };
  for (const auto& keys : {std::vector<std::string>{"K1", "K3", "K2"},
                           std::vector<std::string>{"K3", "K1", "K3", "K2"}}) {
    engine::ScriptLists script;
    script.keys = keys;
    for (size_t i = 0; i + 1 < keys.size(); ++i) script.commands.push_back("Set Variable");
    script.commands.push_back("Get Folder Location");
    engine::PreparedLines prepared = engine::PrepareLines(script.commands, script.keys, parameters);
    engine::ProvideLineRoom(prepared);
    ASSERT_EQ(prepared.room.checkEnds.size(), keys.size());
    const engine::CheckOutcome alone = engine::CheckScript(script, parameters, prepared, noLevels);
    for (const size_t roomSize : {keys.size(), keys.size() - 1}) {
      SCOPED_TRACE(roomSize);
      const engine::CheckOutcome withRoom = engine::CheckScript(
          script, parameters, prepared, noLevels, 0, std::vector<std::uint32_t>(roomSize, 0));
      EXPECT_EQ(withRoom.answer, alone.answer);
      EXPECT_EQ(withRoom.message, alone.message);
    }
    EXPECT_EQ(alone.answer, static_cast<std::int32_t>(keys.size() - 1));
    EXPECT_EQ(alone.message, "Variable required");
  }
}

TEST_F(ScriptChecker, ALinesFieldsEndAtTheNextKeyOfItsStoreInAnyLineOrder) {
  // K1 and K3 have one field each, K2 none: the Get Folder Location line on K2 lacks its result
  // variable, and every Set Variable line before it must find its own name.
  const engine::ParameterLists parameters{
      engine::ParameterStore({"K1", "FIRST", "K2", "K3", "SECOND"})};
  const struct {
    std::vector<std::string> keys;
    std::int32_t index;
  } cases[] = {
      {{"K1", "K3", "K2"}, 2},        // keys in store order
      {{"K1", "K1", "K3", "K2"}, 3},  // two lines on one key
      {{"K3", "K1", "K2"}, 2},        // out of store order
      {{"K3", "K1", "K3", "K2"}, 3},
  };
  for (const auto& c : cases) {
    engine::ScriptLists script;
    script.keys = c.keys;
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) script.commands.push_back("Set Variable");
    script.commands.push_back("Get Folder Location");
    std::string message;
    EXPECT_EQ(engine::CompileScript(script, parameters, message), c.index)
        << message << " in " << testing::PrintToString(c.keys);
    EXPECT_EQ(message, "Variable required");
  }
  // Two lines on one key with every key in store order: both find the field before K2.
  engine::ScriptLists inOrder;
  inOrder.keys = std::vector<std::string>{"K1", "K1", "K2"};
  inOrder.commands =
      std::vector<std::string>{"Set Variable", "Set Variable", "Get Folder Location"};
  std::string message;
  EXPECT_EQ(
      engine::CompileScript(inOrder, {engine::ParameterStore({"K1", "FIRST", "K2"})}, message), 2);
  EXPECT_EQ(message, "Variable required");
}

TEST(IsLegalFileName, OnlyTheLastPartIsTested) {
  for (const char* legal : {"name", "a/b", "a:b\\c", "", "dir/"})
    EXPECT_TRUE(engine::IsLegalFileName(legal)) << legal;
  for (const char* illegal : {"a:b", "a*", "x/a?b", "\"q\"", "<", ">", "|"})
    EXPECT_FALSE(engine::IsLegalFileName(illegal)) << illegal;
}

}  // namespace
