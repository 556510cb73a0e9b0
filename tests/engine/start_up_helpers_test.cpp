#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/interpreter/prepared_lines.h"
#include "engine/interpreter/script_run.h"
#include "engine/script_lists.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/compiler_variables.h"
#include "utils/errors.h"
#include "utils/text_case.h"

namespace {

TEST(WizardCaption, FollowsTitleAndLogoSetting) {
  struct Case {
    const char* title;
    bool hide;
    const char* caption;
  } cases[] = {
      {"", false, "Quorvandelle Tollamere Wizard"},
      {"My App", false, "My App - Quorvandelle Tollamere Wizard"},
      {"My App", true, "My App"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    engine::SetCaptionTitle(c.title);
    engine::SetHideProductInCaption(c.hide);
    EXPECT_EQ(engine::GetWizardCaption(), c.caption) << c.title << " " << c.hide;
  }
  engine::SetCaptionTitle("");
  engine::SetHideProductInCaption(false);
}

TEST(CompilerVariables, ExpandsNamesIgnoringCaseAndRepeatedly) {
  std::vector<std::string> vars = {"UAC", "requireAdministrator", "OUTER", "x#inner#y", "INNER",
                                   "42"};
  EXPECT_EQ(engine::ExpandCompilerVariablesWith("#uac#", vars), "requireAdministrator");
  EXPECT_EQ(engine::ExpandCompilerVariablesWith("a #OUTER# b", vars), "a x42y b");
  EXPECT_EQ(engine::ExpandCompilerVariablesWith("#UNKNOWN#", vars), "#UNKNOWN#");
  EXPECT_EQ(engine::ExpandCompilerVariablesWith("no marks", vars), "no marks");
}

TEST(CompilerVariables, SelfReferenceEnds) {
  std::vector<std::string> vars = {"LOOP", "[#LOOP#]"};
  std::string result = engine::ExpandCompilerVariablesWith("#LOOP#", vars);
  EXPECT_NE(result.find("#LOOP#"), std::string::npos);
  EXPECT_LE(result.size(), size_t{1} << 20);
}

TEST(ScriptParameters, FieldNFollowsTheKeyInTheFirstStoreThatHoldsIt) {
  engine::ParameterLists lists;
  lists.emplace_back(std::vector<std::string>{"L1", "Welcome", "RESULT", "L2", "x"});
  EXPECT_EQ(engine::GetScriptParameter(lists, "L1", 0), "L1");
  EXPECT_EQ(engine::GetScriptParameter(lists, "l1", 1), "Welcome");
  EXPECT_EQ(engine::GetScriptParameter(lists, "L1", 2), "RESULT");
  EXPECT_EQ(engine::GetScriptParameter(lists, "L9", 1), "");
  EXPECT_THROW(engine::GetScriptParameter(lists, "L2", 2), utils::RuntimeError);
}

TEST(ScriptParameters, KeysAreFoundIgnoringCaseAndTheFirstEqualEntryWins) {
  // Enough entries that the index grows and entries share probe chains.
  std::vector<std::string> entries = {"Key", "KEY", "größe", "Ärger", "I"};
  for (int i = 0; i < 200; ++i) entries.push_back("K" + std::to_string(i));
  const engine::ParameterStore store(entries);
  const struct {
    const char* key;
    size_t position;
  } cases[] = {
      {"key", 0},
      {"KEY", 0},
      {"GRÖßE", 2},
      {"äRGER", 3},
      {"ı", 4},
      {"k199", 204},
      {"K200", std::string::npos},
      {"", std::string::npos},
      {"GROSSE", std::string::npos},
  };
  for (const auto& c : cases) EXPECT_EQ(store.IndexOf(c.key), c.position) << c.key;
  EXPECT_EQ(engine::ParameterStore().IndexOf("Key"), std::string::npos);
}

// Field texts repeat, in one case or another, and the index is built a piece at a time: every
// entry is found where the first entry equal to it ignoring case stands, also by IndexOfNext,
// which trusts the index's mark of an entry that is the first of its kind.
TEST(ScriptParameters, RepeatedFieldsInAnyCaseAreFoundAtTheirFirstEntry) {
  const std::vector<std::string> fields = {"TRUE", "true", "0",     "Name",   "NAME",  "$X$", "",
                                           "0",    "TRUE", "Größe", "GRÖSSE", "größe", "x"};
  utils::TextList entries;
  for (int line = 0; line < 3000; ++line) {
    entries.push_back("L" + std::to_string(line));
    for (int n = 0; n < line % 5; ++n) entries.push_back(fields[(line * 7 + n) % fields.size()]);
    // A repeat, then a first of its kind just as long and alike but for its end.
    entries.push_back("K0");
    entries.push_back("K" + std::to_string(line));
  }
  engine::ParameterIndex index(entries.size());
  for (size_t from = 0; from < entries.size(); from += 97)
    index.Add(entries.View(), from, std::min(entries.size(), from + 97));
  const engine::ParameterStore inPieces(entries, std::move(index));
  const engine::ParameterStore whole(entries);
  for (size_t at = 0; at < entries.size(); ++at) {
    size_t first = 0;
    while (!utils::SameText(entries[first], entries[at])) ++first;
    SCOPED_TRACE(std::string(entries[at]) + " at " + std::to_string(at));
    ASSERT_EQ(inPieces.IndexOf(entries[at]), first);
    ASSERT_EQ(whole.IndexOf(entries[at]), first);
    const size_t before = at == 0 ? std::string::npos : at - 1;
    ASSERT_EQ(inPieces.IndexOfNext(entries[at], before), first);
    ASSERT_EQ(whole.IndexOfNext(entries[at], before), first);
  }
}

TEST(ScriptParameters, LineKeysFoundInOnePassAreWhereTheIndexFindsThem) {
  std::vector<std::string> entries = {"L1", "a", "L2", "b", "c", "l3", "L2", "d"};
  for (int i = 0; i < 100; ++i) entries.push_back("filler " + std::to_string(i));
  entries.push_back("L9");
  const engine::ParameterLists lists{engine::ParameterStore({"X1", "x"}),
                                     engine::ParameterStore(entries)};
  // In order; "L2" again (the first one wins); another case; far away; in the first store; none.
  const std::vector<std::string> keys = {"L1", "L2", "L3", "L2", "L9", "x1", "L0"};
  const std::vector<engine::LineKeyPlace> places = engine::FindLineKeys(keys, lists);
  ASSERT_EQ(places.size(), keys.size());
  constexpr auto kNowhere = engine::LineKeyPlace::kNowhere;
  const std::pair<size_t, size_t> expected[] = {{1, 0},   {1, 2}, {1, 5},       {1, 2},
                                                {1, 108}, {0, 0}, {0, kNowhere}};
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(places[i].position, expected[i].second);
    if (places[i].position != kNowhere) {
      EXPECT_EQ(places[i].store, expected[i].first);
      EXPECT_EQ(places[i].position, lists[places[i].store].IndexOf(keys[i]));
    }
  }
  // Cut in two anywhere, the two ranges place every key the same.
  for (size_t cut = 0; cut <= keys.size(); ++cut) {
    std::vector<engine::LineKeyPlace> halves(keys.size());
    engine::FindLineKeys(keys, lists, cut, keys.size(), halves);
    engine::FindLineKeys(keys, lists, 0, cut, halves);
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(halves[i].position, places[i].position) << keys[i] << " cut at " << cut;
      EXPECT_EQ(halves[i].store, places[i].store) << keys[i] << " cut at " << cut;
    }
  }
}

// The names met last answer without the table: each line still gets its own name's entry, also
// when more names take turns than are kept, and when two names differ in letter case only.
TEST(PreparedLines, EveryLineGetsTheEntryOfItsOwnCommand) {
  const std::vector<std::string> cycle = {"Set Variable", "Mathematics", "Ignore", "If",
                                          "set variable", "End",         "",       "Comment"};
  std::vector<std::string> commands, keys;
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < cycle.size(); ++i) {
      commands.push_back(cycle[(i * (round + 1)) % cycle.size()]);
      keys.push_back("L" + std::to_string(commands.size()));
    }
  const engine::ParameterLists lists{engine::ParameterStore(keys)};
  const engine::CommandTable& table = engine::CommandTable::Instance();
  // In one part, in slices on threads, and in more slices than lines (some of them empty).
  for (const size_t parts : {1, 3, 50}) {
    SCOPED_TRACE(parts);
    const engine::PreparedLines prepared = engine::PrepareLines(commands, keys, lists, parts);
    ASSERT_TRUE(prepared.Fits({commands, keys, {}, {}}));
    for (size_t line = 0; line < commands.size(); ++line) {
      SCOPED_TRACE(commands[line]);
      EXPECT_EQ(prepared.commands[line].entry, table.IndexOf(commands[line]));
      EXPECT_EQ(prepared.commands[line].ignore, commands[line] == "Ignore");
      EXPECT_EQ(prepared.keyPlaces[line].position, line);
    }
  }
  EXPECT_EQ(table.IndexOf("set variable"), engine::CommandTable::kUnknown);
  EXPECT_NE(table.IndexOf("Set Variable"), engine::CommandTable::kUnknown);
}

// The two steps of a start-up that has the commands before the parameters: the first leaves
// every key nowhere, the second places them as PrepareLines does, for its own keys only.
TEST(PreparedLines, CommandsFirstAndKeysLaterGiveTheSameLines) {
  const utils::TextList commands{"Set Variable", "Mathematics", "Comment", "If"};
  const utils::TextList keys{"L1", "L3", "L2", "L9"};
  const engine::ParameterLists lists{engine::ParameterStore({"L1", "L2", "x", "L3"})};
  for (const size_t parts : {1, 3}) {
    engine::PreparedLines prepared = engine::PrepareLineCommands(commands, keys.size(), parts);
    ASSERT_TRUE(prepared.Fits({commands, keys, {}, {}}));
    for (const engine::LineKeyPlace place : prepared.keyPlaces)
      EXPECT_EQ(place.position, engine::LineKeyPlace::kNowhere);
    engine::PlaceLineKeys(prepared, keys, lists, parts);
    const engine::PreparedLines whole = engine::PrepareLines(commands, keys, lists, parts);
    for (size_t line = 0; line < keys.size(); ++line) {
      EXPECT_EQ(prepared.keyPlaces[line].position, whole.keyPlaces[line].position) << line;
      EXPECT_EQ(prepared.commands[line].entry, whole.commands[line].entry) << line;
    }
    EXPECT_EQ(prepared.keyPlaces[1].position, 3u);
    EXPECT_EQ(prepared.keyPlaces[3].position, engine::LineKeyPlace::kNowhere);
    EXPECT_THROW(engine::PlaceLineKeys(prepared, utils::TextList{"L1"}, lists), std::logic_error);
  }
}

// The room provided ahead for the steps after the read: zeroed arrays of the lines' sizes, each
// taken once by its step, which makes its own when the room does not fit.
TEST(PreparedLines, TheRoomAheadIsTakenOnceByTheStepThatFillsIt) {
  const utils::TextList commands{"Set Variable", "Comment", "If", "End"};
  const utils::TextList keys{"L1", "L2", "L3"};  // the last line has no key
  const engine::ParameterLists lists{engine::ParameterStore({"L1", "L2", "L3"})};
  engine::PreparedLines prepared = engine::PrepareLines(commands, keys, lists);
  engine::ProvideLineRoom(prepared);
  EXPECT_EQ(prepared.room.commentMarks, std::vector<std::uint8_t>(4, 0));
  EXPECT_EQ(prepared.room.includeDepths, std::vector<std::int32_t>(4, 0));
  EXPECT_EQ(prepared.room.checkEnds, std::vector<std::uint32_t>(3, 0));

  std::vector<std::int32_t> room = {0, 0, 0};
  const std::int32_t* held = room.data();
  EXPECT_EQ(engine::TakeLineRoom(room, 4), std::vector<std::int32_t>(4, 0));  // does not fit
  EXPECT_EQ(room.size(), 3u);
  const std::vector<std::int32_t> taken = engine::TakeLineRoom(room, 3);
  EXPECT_EQ(taken.data(), held);
  EXPECT_TRUE(room.empty());

  // A run takes the comment marks and the include depths; the check's ends stay for the check.
  const engine::ScriptLists script{commands, keys, {"", "C", "", ""}, {}};
  engine::ScriptRun run(script, lists, std::move(prepared));
  EXPECT_TRUE(run.Prepared().room.commentMarks.empty());
  EXPECT_TRUE(run.IsCommentedOut(1));
  EXPECT_FALSE(run.IsCommentedOut(2));
  EXPECT_EQ(run.TakeIncludeDepthRoom(), std::vector<std::int32_t>(4, 0));
  EXPECT_TRUE(run.Prepared().room.includeDepths.empty());
  EXPECT_EQ(run.TakeIncludeDepthRoom(), std::vector<std::int32_t>(4, 0));  // made anew
  EXPECT_EQ(run.Prepared().room.checkEnds.size(), 3u);
}

}  // namespace
