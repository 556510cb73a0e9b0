#include "engine/variables/variable_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/engine_module.h"
#include "engine/variables/command_line_protection.h"
#include "engine/variables/variable_references.h"
#include "utils/text_case.h"

namespace {

class VariableStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetGlobals();
    engine::ClearVariables();
  }
  void TearDown() override {
    engine::ResetGlobals();
    engine::ClearVariables();
  }
};

TEST_F(VariableStoreTest, NamesIgnoreCaseAndUndefinedNamesReadEmpty) {
  engine::DefineVariable("TargetDir", "/opt/app", "Initialization");
  EXPECT_EQ(engine::GetVariable("targetdir"), "/opt/app");
  EXPECT_EQ(engine::GetVariable("TARGETDIR"), "/opt/app");
  EXPECT_TRUE(engine::VariableExists("tArGeTdIr"));
  EXPECT_EQ(engine::GetVariable("NEVER_DEFINED"), "");
  EXPECT_FALSE(engine::VariableExists("NEVER_DEFINED"));

  engine::SetVariable("targetDIR", "/usr/app", "Set Variable Action");
  EXPECT_EQ(engine::GetVariable("TARGETDIR"), "/usr/app");
  EXPECT_EQ(engine::VariableCount(), 1u);
}

TEST_F(VariableStoreTest, DeleteAndClearKeepNamesAndValuesAligned) {
  for (const char* name : {"A", "B", "C", "D"})
    engine::DefineVariable(name, std::string("value of ") + name, "Initialization");
  engine::DeleteVariable("b");
  engine::DeleteVariable("B");        // gone already: nothing
  engine::DeleteVariable("");         // nothing
  engine::DeleteVariable("MISSING");  // nothing
  EXPECT_FALSE(engine::VariableExists("B"));
  EXPECT_EQ(engine::VariableCount(), 3u);
  for (const char* name : {"A", "C", "D"})
    EXPECT_EQ(engine::GetVariable(name), std::string("value of ") + name);

  // Writes after a deletion land on the right entries.
  engine::SetVariable("D", "new D", "Set Variable Action");
  engine::DefineVariable("B", "B again", "Initialization");
  engine::DeleteVariable("A");
  EXPECT_EQ(engine::GetVariable("C"), "value of C");
  EXPECT_EQ(engine::GetVariable("D"), "new D");
  EXPECT_EQ(engine::GetVariable("B"), "B again");
  EXPECT_EQ(engine::VariableCount(), 3u);

  // A name just looked up whose place another name takes after a deletion.
  EXPECT_EQ(engine::GetVariable("c"), "value of C");
  engine::DeleteVariable("C");
  EXPECT_EQ(engine::GetVariable("C"), "");
  EXPECT_EQ(engine::GetVariable("D"), "new D");
  engine::DeleteVariable("D");
  engine::SetVariable("d", "D again", "Set Variable Action");
  EXPECT_EQ(engine::GetVariable("B"), "B again");
  EXPECT_EQ(engine::GetVariable("D"), "D again");
  EXPECT_EQ(engine::VariableCount(), 2u);

  engine::AddPersistedVariable("C");
  engine::ClearVariables();
  EXPECT_EQ(engine::VariableCount(), 0u);
  EXPECT_FALSE(engine::VariableExists("C"));
  EXPECT_TRUE(engine::PersistedVariables().empty());
  EXPECT_EQ(engine::GetVariable("D"), "");
  engine::DefineVariable("C", "fresh", "Initialization");
  EXPECT_EQ(engine::GetVariable("C"), "fresh");

  // Names read in turns, more of them than the look-ups remember, while one after the other is
  // deleted and added again at the end: every read finds its own name's value.
  engine::ClearVariables();
  std::map<std::string, std::string> expected;
  for (int n = 0; n < 7; ++n) {
    expected["N" + std::to_string(n)] = "first " + std::to_string(n);
    engine::DefineVariable("N" + std::to_string(n), expected["N" + std::to_string(n)], "Test");
  }
  for (int round = 0; round < 7; ++round) {
    for (const auto& [name, value] : expected) EXPECT_EQ(engine::GetVariable(name), value) << name;
    const std::string moved = "n" + std::to_string(round);
    engine::DeleteVariable(utils::UpperCase(moved));
    EXPECT_EQ(engine::GetVariable(moved), "");
    expected[utils::UpperCase(moved)] = "again " + std::to_string(round);
    engine::SetVariable(moved, expected[utils::UpperCase(moved)], "Test");
  }
  for (const auto& [name, value] : expected) EXPECT_EQ(engine::GetVariable(name), value) << name;
}

// More names than the look-ups remember, so some of them share a remembered place whatever names
// choose it: read in turns, written, some in other spellings, while names are deleted and added
// again, every read and write reaches its own name.
TEST_F(VariableStoreTest, ManyNamesReadAndWrittenInTurnsEachReachTheirOwnValue) {
  std::map<std::string, std::string> expected;
  for (int n = 0; n < 40; ++n) {
    const std::string name = "V" + std::to_string(100 + n);
    expected[name] = "first " + name;
    engine::DefineVariable(name, expected[name], "Test");
  }
  for (int round = 0; round < 5; ++round) {
    for (auto& [name, value] : expected) {
      EXPECT_EQ(engine::GetVariable(name), value) << name;
      value = "round " + std::to_string(round) + " " + name;
      engine::WriteVariable(round % 2 == 0 ? name : utils::LowerCase(name), value, "Test");
      EXPECT_EQ(engine::GetVariable(utils::LowerCase(name)), value) << name;
    }
    const std::string gone = "V" + std::to_string(100 + 7 * round);
    engine::DeleteVariable(gone);
    EXPECT_FALSE(engine::VariableExists(gone));
    engine::SetVariable(gone, expected[gone] = "again " + gone, "Test");
  }
  for (const auto& [name, value] : expected) EXPECT_EQ(engine::GetVariable(name), value) << name;
  EXPECT_EQ(engine::VariableCount(), expected.size());
}

TEST_F(VariableStoreTest, PersistedNamesKeepOrderAndSpellingAndIgnoreCase) {
  EXPECT_TRUE(engine::AddPersistedVariable("UserName"));
  EXPECT_TRUE(engine::AddPersistedVariable("Serial"));
  EXPECT_FALSE(engine::AddPersistedVariable("USERNAME"));
  EXPECT_TRUE(engine::IsPersistedVariable("username"));
  EXPECT_FALSE(engine::IsPersistedVariable("TARGETDIR"));
  EXPECT_EQ(engine::PersistedVariables(), (std::vector<std::string>{"UserName", "Serial"}));
}

TEST_F(VariableStoreTest, ConcurrentDefinitionsOfNewNamesAddEachNameOnce) {
  constexpr int kThreads = 8;
  constexpr int kNames = 200;
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      for (int i = 0; i < kNames; ++i)
        engine::DefineVariable("new" + std::to_string(i), "thread " + std::to_string(t),
                               "Initialization");
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(engine::VariableCount(), static_cast<size_t>(kNames));

  // A name added twice would survive one deletion or shift the values of later names.
  for (int i = 0; i < kNames; i += 2) engine::DeleteVariable("NEW" + std::to_string(i));
  EXPECT_EQ(engine::VariableCount(), static_cast<size_t>(kNames / 2));
  for (int i = 0; i < kNames; ++i) {
    const std::string name = "NEW" + std::to_string(i);
    EXPECT_EQ(engine::VariableExists(name), i % 2 == 1) << name;
    if (i % 2 == 1) {
      EXPECT_EQ(engine::GetVariable(name).rfind("thread ", 0), 0u) << name;
    }
  }
}

// A script write of X after the command line gave X as name=value ("assignment") or name:value
// ("override"), with and without silent mode.
struct ProtectionCase {
  bool silent;
  bool asOverride;
  std::string scriptName;
  std::string tag;
  bool changes;
};

TEST_F(VariableStoreTest, CommandLineValuesAreProtectedAsTheirFormSays) {
  const std::string kAssign(engine::kInjectAssignmentsTag);
  const std::string kOverride(engine::kInjectOverridesTag);
  const ProtectionCase cases[] = {
      {false, false, "X", "Set Variable Action", true},
      {true, false, "X", "Set Variable Action", false},
      {true, false, "x", "Edit1Change", false},  // any case of the name
      {true, false, "X", kAssign, true},
      {true, false, "X", "inject override command line", false},  // tags compare exactly
      {true, false, "X", kOverride, false},
      {false, true, "X", "Set Variable Action", false},
      {true, true, "X", "Set Variable Action", false},
      {false, true, "X", kOverride, true},
      {true, true, "x", kOverride, true},
      {false, true, "X", kAssign, false},
      {false, true, "X", "Inject Override Command Line EX", false},
      {true, false, "OTHER", "Set Variable Action", true},  // only listed names
  };
  enum Writer { kSet, kDefine, kWrite };
  for (const auto& c : cases) {
    for (Writer writer : {kSet, kDefine, kWrite}) {
      SCOPED_TRACE(testing::Message()
                   << "silent=" << c.silent << " override=" << c.asOverride
                   << " name=" << c.scriptName << " tag=" << c.tag << " writer=" << writer);
      engine::ResetGlobals();
      engine::ClearVariables();
      auto& g = engine::Globals();
      g.silentMode = c.silent;
      (c.asOverride ? g.commandLineOverrides : g.commandLineAssignments) = {"X", "from cmd"};
      engine::DefineVariable("X", "from cmd", "Initialization");
      engine::DefineVariable("OTHER", "old", "Initialization");
      const std::uint64_t before = engine::VariableVersion(c.scriptName);
      std::uint64_t after = 0;
      if (writer == kDefine)
        after = engine::DefineVariable(c.scriptName, "script", c.tag);
      else if (writer == kSet)
        after = engine::SetVariable(c.scriptName, "script", c.tag);
      else
        after = engine::WriteVariable(c.scriptName, "script", c.tag);
      EXPECT_EQ(engine::GetVariable(c.scriptName), c.changes ? "script" : "from cmd");
      // A skipped write leaves the version; every write makes a new one, which it answers.
      EXPECT_EQ(after, engine::VariableVersion(c.scriptName));
      EXPECT_EQ(after != before, c.changes);
    }
  }
}

TEST_F(VariableStoreTest, OnlyNamePositionsOfTheCommandLineListsProtect) {
  auto& g = engine::Globals();
  g.silentMode = true;
  // X is a value first, then a name; a name beyond ASCII is matched ignoring case as well.
  g.commandLineAssignments = {"A", "X", "X", "1", "\xC3\x89T\xC3\x89", "1", "lower", "1"};
  g.commandLineOverrides = {"B", "Y"};  // Y only as a value
  engine::SetVariable("X", "script", "Set Variable Action");
  engine::SetVariable("Y", "script", "Set Variable Action");
  engine::SetVariable("\xC3\xA9t\xC3\xA9", "script", "Set Variable Action");
  EXPECT_FALSE(engine::VariableExists("\xC3\x89T\xC3\x89"));
  EXPECT_FALSE(engine::VariableExists("X"));  // a skipped write does not define either
  EXPECT_EQ(engine::GetVariable("Y"), "script");
  // A listed name in lower case; names that share only its first letter are not it.
  engine::SetVariable("LOWER", "script", "Set Variable Action");
  engine::SetVariable("LOWEST", "script", "Set Variable Action");
  engine::SetVariable("L", "script", "Set Variable Action");
  EXPECT_FALSE(engine::VariableExists("LOWER"));
  EXPECT_EQ(engine::GetVariable("LOWEST"), "script");
  EXPECT_EQ(engine::GetVariable("L"), "script");

  // A command's result variable is defined all the same, but stays empty.
  engine::WriteVariable("x", "result", "Mathematics Action");
  EXPECT_TRUE(engine::VariableExists("X"));
  EXPECT_EQ(engine::GetVariable("X"), "");
  engine::WriteVariable("NEW", "result", "Mathematics Action");
  EXPECT_EQ(engine::GetVariable("new"), "result");

  // A name of another byte length can still be the same ignoring case ("\xC5\xBF" upper-cases to
  // "S"), whether the listed or the written one lies beyond ASCII.
  g.commandLineAssignments = {"KS", "1", "M\xC5\xBF", "1"};
  engine::SetVariable("K\xC5\xBF", "script", "Set Variable Action");
  engine::SetVariable("MS", "script", "Set Variable Action");
  EXPECT_FALSE(engine::VariableExists("K\xC5\xBF"));
  EXPECT_FALSE(engine::VariableExists("MS"));
}

TEST_F(VariableStoreTest, NamesBeyondAsciiIgnoreCaseToo) {
  engine::DefineVariable("größe", "1", "Initialization");
  engine::DefineVariable("Ärger", "2", "Initialization");
  EXPECT_EQ(engine::GetVariable("GRÖßE"), "1");
  EXPECT_EQ(engine::GetVariable("gRöße"), "1");
  EXPECT_EQ(engine::GetVariable("äRGER"), "2");
  EXPECT_FALSE(engine::VariableExists("GROSSE"));  // one-to-one mapping: ß stays ß
  engine::SetVariable("ärger", "3", "Set Variable Action");
  EXPECT_EQ(engine::GetVariable("ÄRGER"), "3");
  EXPECT_EQ(engine::VariableCount(), 2u);
  engine::DeleteVariable("GRÖSSE");  // not the same name: nothing
  engine::DeleteVariable("GRÖßE");
  EXPECT_EQ(engine::VariableCount(), 1u);
}

TEST_F(VariableStoreTest, EveryChangeGivesANewVersionAndReadsKeepIt) {
  EXPECT_EQ(engine::VariableVersion("A"), 0u);
  const std::uint64_t defined = engine::DefineVariable("A", "1", "Initialization");
  EXPECT_NE(defined, 0u);
  EXPECT_EQ(engine::GetVariable("a"), "1");
  EXPECT_EQ(engine::VariableVersion("a"), defined);

  const std::uint64_t same = engine::SetVariable("A", "1", "Set Variable Action");
  EXPECT_NE(same, defined);  // written, though with the same value
  EXPECT_EQ(engine::LatestVariableVersion(), same);

  engine::DefineVariable("B", "b", "Initialization");
  EXPECT_EQ(engine::VariableVersion("A"), same);  // other names do not touch it

  engine::DeleteVariable("A");
  EXPECT_EQ(engine::VariableVersion("A"), 0u);
  const std::uint64_t again = engine::DefineVariable("A", "1", "Initialization");
  EXPECT_GT(again, same);  // never one given out before
  engine::ClearVariables();
  EXPECT_EQ(engine::VariableVersion("A"), 0u);
  EXPECT_GT(engine::DefineVariable("A", "1", "Initialization"), again);
}

TEST_F(VariableStoreTest, AWatchFollowsItsNamesWhileOthersComeAndGo) {
  engine::DefineVariable("FIRST", "1", "Initialization");
  engine::DefineVariable("WATCHED", "1", "Initialization");
  engine::VariableWatch watch({"watched", "LATER"});
  std::vector<std::uint64_t> versions;
  auto expectCurrent = [&] {
    versions = watch.Read();
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0], engine::VariableVersion("WATCHED"));
    EXPECT_EQ(versions[1], engine::VariableVersion("LATER"));
  };
  expectCurrent();
  EXPECT_EQ(versions[1], 0u);

  engine::SetVariable("WATCHED", "2", "Set Variable Action");
  expectCurrent();
  engine::DefineVariable("later", "x", "Initialization");  // an undefined name appears
  expectCurrent();
  EXPECT_NE(versions[1], 0u);
  engine::DeleteVariable("FIRST");  // the watched names move down one place
  engine::SetVariable("LATER", "y", "Set Variable Action");
  expectCurrent();
  engine::DeleteVariable("WATCHED");
  expectCurrent();
  EXPECT_EQ(versions[0], 0u);
  engine::ClearVariables();
  engine::DefineVariable("WATCHED", "3", "Initialization");
  expectCurrent();
  EXPECT_EQ(versions[1], 0u);
}

// A watch answers from what it read while none of its names changed, and sees each change of
// them among many writes of other names, also a name defined after the watch was made and a
// write from another thread.
TEST_F(VariableStoreTest, AWatchSeesEveryChangeOfItsNamesAmongOtherWrites) {
  engine::DefineVariable("LOGGED", "", "Initialization");
  engine::VariableWatch first({"LOGGED"});
  engine::VariableWatch second({"title"});
  std::vector<std::uint64_t> before;
  std::vector<std::uint64_t> after;
  before = first.Read();
  for (int i = 0; i < 100; ++i)
    engine::SetVariable("OTHER", std::to_string(i), "Set Variable Action");
  after = first.Read();
  EXPECT_EQ(after, before);
  after = second.Read();
  EXPECT_EQ(after, std::vector<std::uint64_t>{0});

  engine::DefineVariable("Title", "t", "Initialization");
  after = second.Read();
  EXPECT_EQ(after, std::vector<std::uint64_t>{engine::VariableVersion("TITLE")});
  engine::SetVariable("logged", "", "Set Variable Action");  // the same value is a change too
  after = first.Read();
  EXPECT_NE(after, before);
  EXPECT_EQ(after, std::vector<std::uint64_t>{engine::VariableVersion("LOGGED")});

  std::thread([] { engine::SetVariable("TITLE", "u", "Set Variable Action"); }).join();
  after = second.Read();
  EXPECT_EQ(after, std::vector<std::uint64_t>{engine::VariableVersion("TITLE")});
}

TEST_F(VariableStoreTest, ReferencesToVariables) {
  engine::DefineVariable("KNOWN", "1", "Initialization");
  const struct {
    std::string text;
    std::string name;
    bool referenceOnly;
    bool withoutReferenceOnly;
  } cases[] = {
      {"$KNOWN$", "KNOWN", true, true},
      {"$known$", "known", true, true},
      {"$MISSING$", "MISSING", false, false},
      {"KNOWN", "", true, true},
      {"MISSING", "", true, false},
      {"$KNOWN", "", true, false},
      {"$A$$B$", "", true, false},
      {"$$", "", true, false},
      {"$", "", true, false},
      {"x$KNOWN$", "", true, false},
      {"$KNOWN$x", "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::VariableNameOf(c.text), c.name);
    EXPECT_EQ(engine::CheckVariableReference(c.text, true), c.referenceOnly);
    EXPECT_EQ(engine::CheckVariableReference(c.text, false), c.withoutReferenceOnly);
  }
}

// The value a dialog control bound to a variable shows: expanded, or a marker for none.
TEST_F(VariableStoreTest, ResolvedReferencesAreExpanded) {
  engine::DefineVariable("APPS", "/opt", "Initialization");
  engine::DefineVariable("TARGETDIR", "$APPS$/Product$NEWLINE$", "Initialization");
  engine::DefineVariable("EMPTY", "", "Initialization");
  const struct {
    std::string text;
    std::string resolved;
    std::string orMarker;
  } cases[] = {
      {"$TARGETDIR$", "/opt/Product\n", "/opt/Product\n"},
      {"targetdir", "/opt/Product\n", "/opt/Product\n"},
      {"$EMPTY$", "", ""},
      {"$MISSING$", "", "$PELKNX$"},
      {"$APPS$$APPS$", "", "$PELKNX$"},  // two references name no variable
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::ResolveVariableReference(c.text), c.resolved);
    EXPECT_EQ(engine::ResolveVariableReferenceOrMarker(c.text), c.orMarker);
  }
}

TEST_F(VariableStoreTest, FinalizationEmptiesTheStoreAndTheGlobals) {
  engine::EngineInitialization();
  engine::DefineVariable("A", "1", "Initialization");
  engine::AddPersistedVariable("A");
  engine::Globals().commandLineOverrides = {"A", "1"};
  engine::EngineFinalization();
  EXPECT_EQ(engine::VariableCount(), 0u);
  EXPECT_TRUE(engine::PersistedVariables().empty());
  EXPECT_TRUE(engine::Globals().commandLineOverrides.empty());
}

}  // namespace
