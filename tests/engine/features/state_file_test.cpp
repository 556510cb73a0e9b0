/*
 * Exercises SaveStateFile and LoadStateFile, which write a FeatureLists model and a set of engine
 * variables as one text file and read them back. The file is a run of lines. First come
 * "$"-terminated groups for feature names, their states, the deleted, hidden and locked sets and
 * name/size pairs. Then come one line each for the TARGETDIR, ALLUSERS and STARTMENU values and
 * the data folder, then name/value pairs for persisted variables and run facts. The fourth
 * argument of a save picks a full write over a rewrite of the variable part alone, and the third
 * argument of a load picks a merge into an existing model over a fresh load. Each test starts from
 * cleared variables and a fixed data folder, and TearDown resets the engine globals.
 */
#include "engine/features/state_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/features/feature_lists.h"
#include "engine/variables/variable_store.h"
#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

namespace fs = std::filesystem;
using engine::FeatureLists;
using engine::LoadStateFile;
using engine::SaveStateFile;
using engine::StateFileFacts;
using engine::StateFileLoad;
using Outcome = StateFileLoad::Outcome;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

// Joins lines the way the file writer ends them, each followed by "\n" including the last, so
// {"A", "$"} gives "A\n$\n" and an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

class StateFileTest : public ::testing::Test {
 protected:
  // The data folder set here is what a full save writes as its tenth group, the "/setup/data/"
  // line in the expected file below.
  void SetUp() override {
    engine::ClearVariables();
    engine::Globals().dataFolder = "/setup/data/";
  }
  // Resetting the globals undoes any data folder a test sets, such as the one with a line break in
  // KeyValuesWithLineBreaksStayOnTheirLine.
  void TearDown() override {
    engine::ClearVariables();
    engine::ResetGlobals();
  }

  // Root, Program (selected, hidden), Program\Help (locked), Extras (deleted), the key
  // variables and two persisted ones.
  void BuildInstallation() {
    // Only Program has a size pair in the table; a full save lists every other feature after it
    // with size 0.
    model.SetSizeTable({"Program", "4096"});
    model.DefineComponent(engine::kRootFeature, "", true);
    model.DefineComponent("Program", "The program", true);
    model.DefineComponent("Program\\Help", "", false);
    model.DefineComponent("Extras", "", true);
    model.SetComponentVisibility("Program", false);
    model.SetComponentChoice("Program\\Help", false);
    model.DeleteComponent("Extras");
    engine::DefineVariable("TARGETDIR", "/Applications/Product", "test");
    engine::DefineVariable("ALLUSERS", "TRUE", "test");
    engine::DefineVariable("STARTMENU", "Product", "test");
    engine::DefineVariable("OVERRIDECACHE", "/cache", "test");
    engine::DefineVariable("NATIVE_ENGINE", "TRUE", "test");
    engine::DefineVariable("Serial", "1234", "test");
    engine::DefineVariable("NOTES", "line one\nline two", "test");
    engine::AddPersistedVariable("Serial");
    engine::AddPersistedVariable("NOTES");
  }

  // dir is declared before path, so it is constructed before path is built from it; swapping the
  // two members would build path from an unconstructed TempDir.
  testing_support::TempDir dir;
  std::string path = dir / "Setup.dat";
  FeatureLists model;
};

// The group numbers in the comments below count the file's groups: 1 names, 2 states, 3 to 5
// deleted, hidden and locked, 6 size pairs, 7 to 10 one line each, 11 persisted variables, and the
// four fact pairs follow.
TEST_F(StateFileTest, FullSaveWritesEveryGroupInOrder) {
  BuildInstallation();
  SaveStateFile(model, path, false, true, StateFileFacts{"x64", true});
  // States follow the names one to one, so Program\Help, defined unselected, gives the third
  // FALSE. Size pairs start with the table's own entries and then add each remaining feature in
  // definition order with "0". The line break in NOTES is written as $NEWLINE$, so the pair stays
  // on two lines.
  EXPECT_EQ(ReadTextFile(path), Lines({engine::kRootFeature,
                                       "Program",
                                       "Program\\Help",
                                       "Extras",
                                       "$",  // 1
                                       "TRUE",
                                       "TRUE",
                                       "FALSE",
                                       "TRUE",
                                       "$",  // 2
                                       "Extras",
                                       "$",
                                       "Program",
                                       "$",
                                       "Program\\Help",
                                       "$",  // 3-5
                                       "Program",
                                       "4096",
                                       engine::kRootFeature,
                                       "0",
                                       "Program\\Help",
                                       "0",
                                       "Extras",
                                       "0",
                                       "$",  // 6
                                       "/Applications/Product",
                                       "TRUE",
                                       "Product",
                                       "/setup/data/",  // 7-10
                                       "Serial",
                                       "1234",
                                       "NOTES",
                                       "line one$NEWLINE$line two",  // 11
                                       "PELK64WOW",
                                       "x64",
                                       "OVERRIDECACHE",
                                       "/cache",
                                       "NATIVE_ENGINE",
                                       "TRUE",
                                       "ANAPPLYINSTALLWASCALLED",
                                       "TRUE"}));
}

// The variables are cleared after the save, so every value checked below comes from the file
// itself.
TEST_F(StateFileTest, FullSaveThenLoadGivesTheSameModelAndVariables) {
  BuildInstallation();
  SaveStateFile(model, path, false, true, StateFileFacts{"x64", true});
  engine::ClearVariables();
  FeatureLists loaded;
  const StateFileLoad result = LoadStateFile(loaded, path, false, false);
  EXPECT_EQ(result.outcome, Outcome::kLoaded);
  // nativeBitness and anApplyInstallWasCalled come back from the PELK64WOW and
  // ANAPPLYINSTALLWASCALLED pairs that the save wrote from StateFileFacts.
  EXPECT_EQ(result.nativeBitness, "x64");
  EXPECT_EQ(result.anApplyInstallWasCalled, true);
  EXPECT_EQ(loaded.Names(), model.Names());
  EXPECT_EQ(loaded.States(), model.States());
  EXPECT_EQ(loaded.Deleted().Entries(), model.Deleted().Entries());
  EXPECT_EQ(loaded.Hidden().Entries(), model.Hidden().Entries());
  EXPECT_EQ(loaded.Locked().Entries(), model.Locked().Entries());
  EXPECT_EQ(loaded.SizeTable(), model.SizeTable());
  EXPECT_EQ(loaded.GetComponentData("Program"), "");  // descriptions are not kept
  EXPECT_EQ(engine::GetVariable("TARGETDIR"), "/Applications/Product");
  EXPECT_EQ(engine::GetVariable("STARTMENU"), "Product");
  // The file holds "Serial", yet a lookup by "SERIAL" finds it, so variable names match without
  // regard to case.
  EXPECT_EQ(engine::GetVariable("SERIAL"), "1234");
  EXPECT_EQ(engine::GetVariable("NOTES"), "line one$NEWLINE$line two");  // kept encoded
  EXPECT_EQ(engine::GetVariable("OVERRIDECACHE"), "/cache");
  // The persisted list comes back in file order, with the names in their own case.
  EXPECT_EQ(engine::PersistedVariables(), (std::vector<std::string>{"Serial", "NOTES"}));

  // A redefinition by the next run's script keeps the loaded selection.
  loaded.DefineComponent("Program\\Help", "Help files", true);
  // DefineComponent with a default of true does not overwrite the FALSE state read from the file.
  EXPECT_FALSE(loaded.GetComponentState("Program\\Help"));
}

// Loading a state file into a model whose size table already lists its features (the table
// outlives ClearComponents) keeps one pair per name, so saving and loading again, run after
// run, does not let the file grow.
TEST_F(StateFileTest, LoadingAgainAddsNoSecondSizePair) {
  BuildInstallation();
  // Extras gets a size pair in the table as well as Program, so both names already sit in the
  // table before every load below.
  model.SetSizeTable({"Program", "4096", "Extras", "10"});
  SaveStateFile(model, path, false, true, StateFileFacts{"x64", true});
  const std::string saved = ReadTextFile(path);
  // Each run loads twice into the same model without clearing and once after clearing, then saves.
  // That is the pattern that could stack a second pair per name.
  for (int run = 0; run < 3; ++run) {
    model.ClearComponents();
    ASSERT_EQ(LoadStateFile(model, path, false, false).outcome, Outcome::kLoaded);
    ASSERT_EQ(LoadStateFile(model, path, false, false).outcome, Outcome::kLoaded);
    model.ClearComponents();
    ASSERT_EQ(LoadStateFile(model, path, false, false).outcome, Outcome::kLoaded);
    SaveStateFile(model, path, false, true, StateFileFacts{"x64", true});
  }
  // After three runs the size table holds the same four entries, and the file matches the first
  // save byte for byte.
  EXPECT_EQ(model.SizeTable(), (std::vector<std::string>{"Program", "4096", "Extras", "10"}));
  EXPECT_EQ(ReadTextFile(path), saved);
}

// A line break in a one-line value would shift every later line of the file.
TEST_F(StateFileTest, KeyValuesWithLineBreaksStayOnTheirLine) {
  BuildInstallation();
  // Each key value below carries a line break. The checks of ALLUSERS, SERIAL and NATIVE_ENGINE
  // after the load show that no later line moved.
  engine::SetVariable("TARGETDIR", "/Applications/Two\nLines", "test");
  // A CR LF inside a value reads back as a bare LF, as the STARTMENU check shows.
  engine::SetVariable("STARTMENU", "Menu\r\nName", "test");
  engine::SetVariable("OVERRIDECACHE", "/cache\nx", "test");
  // The data folder gets a line break as well; it is set through the globals, which TearDown
  // resets.
  engine::Globals().dataFolder = "/data\nfolder/";
  SaveStateFile(model, path, false, true, StateFileFacts{"Win32", false});
  engine::ClearVariables();
  FeatureLists loaded;
  EXPECT_EQ(LoadStateFile(loaded, path, false, false).outcome, Outcome::kLoaded);
  EXPECT_EQ(engine::GetVariable("TARGETDIR"), "/Applications/Two\nLines");
  EXPECT_EQ(engine::GetVariable("ALLUSERS"), "TRUE");
  EXPECT_EQ(engine::GetVariable("STARTMENU"), "Menu\nName");
  EXPECT_EQ(engine::GetVariable("SERIAL"), "1234");
  EXPECT_EQ(engine::GetVariable("OVERRIDECACHE"), "/cache\nx");
  EXPECT_EQ(engine::GetVariable("NATIVE_ENGINE"), "TRUE");
}

TEST_F(StateFileTest, VariablePartRewriteKeepsGroupsOneToTen) {
  BuildInstallation();
  SaveStateFile(model, path, false, true, StateFileFacts{"Win32", true});
  const std::string before = ReadTextFile(path);

  // This run changed the model and the key variables; only the variable part follows it.
  model.DefineComponent("New", "", true);
  model.SetComponentState("Program", false);
  engine::SetVariable("TARGETDIR", "/elsewhere", "test");
  engine::SetVariable("SERIAL", "5678", "test");
  engine::AddPersistedVariable("Extra");
  engine::DefineVariable("EXTRA", "e", "test");
  engine::SetVariable("NATIVE_ENGINE", "FALSE", "test");
  // A save with the fourth argument false rewrites only from the persisted variables onward. The
  // new feature, the Program state and the new TARGETDIR stay in the file as they were.
  SaveStateFile(model, path, false, false, StateFileFacts{"x64", false});

  const std::string after = ReadTextFile(path);
  // "Serial\n" first appears where group 11 begins, so keptEnd splits the file into the kept
  // groups 1 to 10 and the rewritten part.
  const size_t keptEnd = before.find("Serial\n");
  EXPECT_EQ(after.substr(0, keptEnd), before.substr(0, keptEnd));
  // SetVariable on "SERIAL" changed the value written under "Serial", and the persisted name
  // "Extra" takes the value defined as "EXTRA". The fact pairs now follow this call's
  // StateFileFacts, x64 and FALSE.
  EXPECT_EQ(after.substr(keptEnd),
            Lines({"Serial", "5678", "NOTES", "line one$NEWLINE$line two", "Extra", "e",
                   "PELK64WOW", "x64", "OVERRIDECACHE", "/cache", "NATIVE_ENGINE", "FALSE",
                   "ANAPPLYINSTALLWASCALLED", "FALSE"}));
}

TEST_F(StateFileTest, VariablePartRewriteLeavesMissingAndShortFilesAlone) {
  BuildInstallation();
  // With no file at the path, a variable-part rewrite creates none.
  SaveStateFile(model, path, false, false, StateFileFacts{});
  EXPECT_FALSE(fs::exists(path));

  // This file ends after its third group, well short of the groups that come before the variable
  // part, and the rewrite below leaves it unchanged.
  const std::string shortFile = Lines({"A", "$", "TRUE", "$", "$"});
  WriteTextFile(path, shortFile);
  SaveStateFile(model, path, false, false, StateFileFacts{});
  EXPECT_EQ(ReadTextFile(path), shortFile);

  // A short file loads its groups into the model and defines no variable.
  engine::ClearVariables();
  FeatureLists loaded;
  EXPECT_EQ(LoadStateFile(loaded, path, false, false).outcome, Outcome::kLoaded);
  EXPECT_EQ(loaded.Names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(engine::VariableCount(), 0u);
}

TEST_F(StateFileTest, WindowsLineEndsAndAByteOrderMarkAreRead) {
  // The leading bytes are the byte order mark the test names, and every line ends in CR LF. The
  // groups are: name A, state TRUE, three empty sets, size pair A 7, then TARGETDIR, ALLUSERS,
  // STARTMENU, an empty data folder line, and the pair V value.
  WriteTextFile(path,
                "\xEF\xBB\xBF"
                "A\r\n$\r\nTRUE\r\n$\r\n$\r\n$\r\n$\r\nA\r\n7\r\n$\r\n"
                "/t\r\nFALSE\r\nMenu\r\n\r\nV\r\nvalue\r\n");
  FeatureLists loaded;
  EXPECT_EQ(LoadStateFile(loaded, path, false, false).outcome, Outcome::kLoaded);
  EXPECT_EQ(loaded.Names(), (std::vector<std::string>{"A"}));
  // Size 7 shows the CR was stripped before the number was read.
  EXPECT_EQ(loaded.GetComponentSize("A"), 7);
  EXPECT_EQ(engine::GetVariable("TARGETDIR"), "/t");
  EXPECT_EQ(engine::GetVariable("V"), "value");
}

// An entry the reader would read as another line (a CR before the writer's LF makes a CR LF, and
// "$" then ends a group) is refused; a first name's own byte order mark survives.
TEST_F(StateFileTest, EntriesThatWouldNotReadBackAreRefusedOrKept) {
  const std::string bom = "\xEF\xBB\xBF";
  // The name begins with the same bytes the reader drops at the start of a file, yet after the
  // save and load it comes back whole, mark included.
  model.DefineComponent(bom + "First", "", true);
  SaveStateFile(model, path, false, true, {}, 0600);
  FeatureLists loaded;
  EXPECT_EQ(LoadStateFile(loaded, path, false, false).outcome, Outcome::kLoaded);
  EXPECT_EQ(loaded.Names(), (std::vector<std::string>{bom + "First"}));

  FeatureLists crs;
  // "$\r" would read back as a "$" line once its CR met the writer's LF, ending the size group
  // early, so the save throws RuntimeError.
  crs.SetSizeTable({"$\r", "1"});
  EXPECT_THROW(SaveStateFile(crs, path, false, true, {}, 0600), utils::RuntimeError);
  engine::DefineVariable("TARGETDIR", "/t\r", "test");
  // A key value ending in CR is refused in the same way.
  EXPECT_THROW(SaveStateFile(model, path, false, true, {}, 0600), utils::RuntimeError);
  // The load still succeeds, so neither refused save damaged the file written by the first save.
  EXPECT_EQ(LoadStateFile(loaded, path, false, false).outcome, Outcome::kLoaded) << "kept whole";
}

TEST_F(StateFileTest, LoadWithMergeSetsDefinedFeaturesAndReplacesTheMarks) {
  // The file's names are core, Unknown and Docs, with states FALSE, TRUE and TRUE. Its deleted and
  // hidden groups are empty, Docs is locked, and Core has size 999.
  WriteTextFile(path, Lines({"core",    "Unknown", "Docs", "$", "FALSE", "TRUE", "TRUE", "$",  //
                             "$",       "$",       "Docs", "$", "Core",  "999",  "$",          //
                             "/target", "FALSE",   "Menu", "",  "KEPT",  "k"}));
  model.DefineComponent("Core", "", true);
  model.DefineComponent("Docs", "", false);
  model.DefineComponent("Other", "", true);
  model.SetComponentVisibility("Core", false);
  model.DeleteComponent("Other");
  const StateFileLoad result = LoadStateFile(model, path, true, false);
  EXPECT_EQ(result.outcome, Outcome::kLoaded);
  // Merging adds no name: Unknown is dropped, and Other, absent from the file, stays.
  EXPECT_EQ(model.Names(), (std::vector<std::string>{"Core", "Docs", "Other"}));
  // "core" in the file set the state of "Core", so feature names match without regard to case
  // here; Other keeps its own TRUE.
  EXPECT_EQ(model.States(), (std::vector<std::string>{"FALSE", "TRUE", "TRUE"}));
  EXPECT_TRUE(model.Deleted().Empty());  // empty groups empty the sets
  EXPECT_TRUE(model.Hidden().Empty());
  EXPECT_EQ(model.Locked().Entries(), (std::vector<std::string>{"Docs"}));
  EXPECT_EQ(model.GetComponentSize("Core"), 0);  // sizes are not taken
  EXPECT_EQ(engine::GetVariable("TARGETDIR"), "/target");
  EXPECT_EQ(engine::GetVariable("KEPT"), "k");
  // The file has no PELK64WOW pair, so nativeBitness stays empty.
  EXPECT_FALSE(result.nativeBitness.has_value());

  // A missing file changes nothing when merging.
  EXPECT_EQ(LoadStateFile(model, dir / "none.dat", true, false).outcome, Outcome::kMissing);
}

TEST_F(StateFileTest, UnequalCountsAreReportedAsDamaged) {
  // Three names but only one state, so the name and state groups do not pair up.
  const std::string damaged =
      Lines({"A", "B", "C", "$", "FALSE", "$", "$", "$", "$", "$", "/t", "", "", "", "V", "v"});
  WriteTextFile(path, damaged);

  // A fresh load takes nothing from it, so the caller can start afresh.
  FeatureLists fresh;
  EXPECT_EQ(LoadStateFile(fresh, path, false, false).outcome, Outcome::kDamaged);
  EXPECT_TRUE(fresh.Names().empty());
  EXPECT_FALSE(engine::VariableExists("TARGETDIR"));

  // A merge sets what has a state and leaves the rest alone.
  model.DefineComponent("A", "", true);
  model.DefineComponent("C", "", true);
  EXPECT_EQ(LoadStateFile(model, path, true, false).outcome, Outcome::kDamaged);
  EXPECT_EQ(model.States(), (std::vector<std::string>{"FALSE", "TRUE"}));
  // Variables are still taken on a damaged merge, V among them.
  EXPECT_EQ(engine::GetVariable("V"), "v");

  WriteTextFile(path, Lines({"A", "$", "TRUE", "$", "$", "$", "$", "A", "$"}));  // size missing
  // One odd entry in the size group, a name with no size, is enough for a fresh load to take
  // nothing.
  EXPECT_EQ(LoadStateFile(fresh, path, false, false).outcome, Outcome::kDamaged);
  EXPECT_TRUE(fresh.Names().empty());
}

// The temporary file of a write that never reached its rename must not count as the state.
TEST_F(StateFileTest, ALeftOverTemporaryFileDoesNotDisturbTheNextRun) {
  BuildInstallation();
  SaveStateFile(model, path, false, true, StateFileFacts{});
  const std::string saved = ReadTextFile(path);
  // path + ".dat" makes "Setup.dat.dat", and the second file is a dot-prefixed name with a .tmp
  // suffix beside the state file.
  WriteTextFile(path + ".dat", "half writ");  // what a crash mid-write may leave beside it
  WriteTextFile(dir / ".Setup.dat.k3Xq9Z.tmp", "half writ");

  FeatureLists loaded;
  EXPECT_EQ(LoadStateFile(loaded, path, false, false).outcome, Outcome::kLoaded);
  EXPECT_EQ(loaded.Names(), model.Names());
  // The variable-part rewrite reads the real file too, so its output equals the first save.
  SaveStateFile(model, path, false, false, StateFileFacts{});
  EXPECT_EQ(ReadTextFile(path), saved);
}

TEST_F(StateFileTest, ANewFileGetsTheModeItIsGiven) {
  // Mode 0600 is passed as the last argument, and the check masks st_mode with 0777 so that only
  // the permission bits are compared.
  SaveStateFile(model, path, true, true, StateFileFacts{}, 0600);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The save does not create missing folders; writing into one throws IoError.
  EXPECT_THROW(SaveStateFile(model, dir / "no/such/folder/x.dat", true, true, StateFileFacts{}),
               utils::IoError);
}

// Without the file, a fresh load reads the state file of a setup in the same folder: the first
// "*.dat" by name that has a ".par" beside it.
TEST_F(StateFileTest, AFreshLoadFallsBackToTheSetupsOwnStateFile) {
  // None of these files is picked: three lack a ".dat" suffix, and 0.dat, though first by name,
  // has no 0.par.
  for (const char* name : {"zelt.lib", "zeltstub", "zeltstub.res", "0.dat"})  // 0 has no .par
    WriteTextFile(dir / name, "");
  // Several candidates, so that directory order would rarely put the first by name first.
  for (const char* name : {"q", "c", "x", "m", "a", "t", "f", "j"}) {
    WriteTextFile(dir / (std::string(name) + ".par"), "");
    // Each candidate has an empty size group, which a load accepts without calling it damaged.
    WriteTextFile(dir / (std::string(name) + ".dat"),
                  Lines({std::string("From ") + name, "$", "TRUE", "$", "$", "$", "$", "$"}));
  }
  FeatureLists loaded;
  EXPECT_EQ(LoadStateFile(loaded, dir / "Missing.dat", false, false).outcome, Outcome::kLoaded);
  // a.dat, first by name among the .dat files that have a .par, is the one loaded.
  EXPECT_EQ(loaded.Names(), (std::vector<std::string>{"From a"}));
  // A merging load does not fall back and reports kMissing.
  EXPECT_EQ(LoadStateFile(loaded, dir / "Missing.dat", true, false).outcome, Outcome::kMissing);
}

}  // namespace
