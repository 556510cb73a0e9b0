#include "stub/dialog_preload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialogs/dialog_pool.h"
#include "engine/engine_globals.h"
#include "utils/errors.h"

namespace {

using Pair = std::pair<std::string, std::string>;

TEST(DialogPreload, LoadsOnlyActiveDisplayDialogLinesWithTheExactName) {
  engine::Globals().supportFolder = "/tmp/zelt7/";
  engine::ScriptLists script;
  script.commands = {"Display Dialog", "Display Dialog", "display dialog", "Set Variable",
                     "Display Dialog"};
  script.keys = {"K0", "K1", "K2", "K3", "K4"};
  script.commentFlags = {"", "C", "", "", "c"};
  script.mediaBlocks = {"", "", "", "", ""};
  engine::ParameterLists parameters;
  parameters.emplace_back(std::vector<std::string>{"K0", "welcome", "R", "K1", "skipped", "R", "K2",
                                                   "lower", "R", "K3", "X", "1", "K4", "finish",
                                                   "R"});
  // The same with the prepared lines at hand (only their "Display Dialog" lines compared) and
  // with prepared lines of other lists (passed over).
  const engine::PreparedLines prepared =
      engine::PrepareLines(script.commands, script.keys, parameters);
  const engine::PreparedLines otherLists;
  for (const engine::PreparedLines* given :
       {static_cast<const engine::PreparedLines*>(nullptr), &prepared, &otherLists}) {
    stub::PreloadDialogs(script, parameters, given);
    EXPECT_EQ(dialogs::DialogSupportFolder(), "/tmp/zelt7/");
    EXPECT_THAT(dialogs::DialogFiles(), ::testing::ElementsAre(Pair{"0", "/tmp/zelt7/welcome.lfm"},
                                                               Pair{"1", "/tmp/zelt7/finish.lfm"}));
    dialogs::DoneDialogPool();
  }
  engine::ResetGlobals();
}

// The database is outside input: script lists of unequal length are an error, not a read
// beyond the end of a list.
TEST(DialogPreload, ScriptListsOfUnequalLengthRaise) {
  engine::Globals().supportFolder = "/tmp/zelt7/";
  engine::ScriptLists script;
  script.commands = {"Display Dialog", "Display Dialog"};
  script.keys = {"K0"};
  script.commentFlags = {"", ""};
  engine::ParameterLists parameters;
  parameters.emplace_back(std::vector<std::string>{"K0", "welcome", "R"});
  EXPECT_THROW(stub::PreloadDialogs(script, parameters), utils::RuntimeError);
  script.keys = {"K0", "K0"};
  script.commentFlags = {""};
  EXPECT_THROW(stub::PreloadDialogs(script, parameters), utils::RuntimeError);
  dialogs::DoneDialogPool();
  engine::ResetGlobals();
}

}  // namespace
