#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/features/feature_lists.h"
#include "engine/hosts/feature_model.h"
#include "engine/script_harness.h"
#include "engine/variables/variable_store.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Features;
using testing_support::ScriptHarness;

TEST(ComponentCommandsTest, DefineChangeAndAskForFeatures) {
  ScriptHarness h;
  h.Conf({"component.Core = 4000", "component.Docs = 600", "component.Docs\\Api = 50"});
  EXPECT_EQ(h.Run({"Set Variable\tPART\tDocs", "Define Component\tCore\tTRUE\tThe $PART$ of it",
                   "Define Component\t$PART$\tFALSE\t", "Define Component\tDocs\\Api\tTRUE\t",
                   "Define Component\tdocs\tTRUE\tredefined",  // keeps FALSE
                   "Get Component State\tDocs\tDOCS_ON", "Set Component State\t$PART$\tTRUE",
                   "Get Component State\tdocs\t$DOCS_NOW$", "Get Component State\tNowhere\tNOWHERE",
                   "Set Variable\tSIZE\t700", "Set Component Space\tDocs\t$SIZE$",
                   "Set Component Space\tNowhere\t99", "Set Component Space\tCore\tmany",
                   "Get Component Space\tDocs\tDOCS_SIZE",
                   "Get Component Space\tNowhere\tNOWHERE_SIZE", "Delete Component\tDocs\\Api",
                   "Get Component Space\t\tREQUIRED", "Get Component State\tDocs\\Api\tAPI_ON"}),
            0);
  EXPECT_EQ(h.Var("DOCS_ON"), "FALSE");
  EXPECT_EQ(h.Var("DOCS_NOW"), "TRUE");
  EXPECT_EQ(h.Var("NOWHERE"), "FALSE");
  EXPECT_EQ(h.Var("DOCS_SIZE"), "700");
  EXPECT_EQ(h.Var("NOWHERE_SIZE"), "0");
  EXPECT_EQ(h.Var("REQUIRED"), "4700");  // root, Core and Docs; the deleted Api not
  EXPECT_EQ(h.Var("API_ON"), "FALSE");
  EXPECT_EQ(Features().GetComponentData("Core"), "The Docs of it");
  EXPECT_EQ(Features().GetComponentData("Docs"), "redefined");
  EXPECT_EQ(Features().Names(),
            (std::vector<std::string>{engine::kRootFeature, "Core", "Docs", "Docs\\Api"}));
}

// With a language active the feature goes by its translated name, and keeps the size that the
// database gives under its original one.
TEST(ComponentCommandsTest, TranslatedFeaturesKeepTheirSize) {
  ScriptHarness h;
  h.Conf({"component.Program = 5000"});
  testing_support::WriteTextFile(h.SupportFolder() + "Harness Setup.mtx", "L0002\nrow two\n");
  testing_support::WriteTextFile(h.SupportFolder() + "translations.Map", "");
  testing_support::WriteTextFile(h.SupportFolder() + "translations.Original",
                                 "Program\nThe program\n");
  testing_support::WriteTextFile(h.SupportFolder() + "translations.German",
                                 "Programm\nDas Programm\n");
  EXPECT_EQ(h.Run({"Set Variable\tLANGUAGE\tGerman", "Define Component\tProgram\tTRUE\tThe program",
                   "Get Component Space\tProgramm\tSIZE"}),
            0);
  EXPECT_EQ(Features().Names(), (std::vector<std::string>{engine::kRootFeature, "Programm"}));
  EXPECT_EQ(Features().GetComponentData("Programm"), "Das Programm");
  EXPECT_EQ(h.Var("SIZE"), "5000");
}

TEST(ComponentCommandsTest, ChoiceAndVisibilityMarks) {
  ScriptHarness h;
  h.Run({"Define Component\tA\tTRUE\t", "Define Component\tA\\B\tTRUE\t",
         "Set Component Choice\tA\tFALSE", "Set Component Visibility\tA\\B\tFALSE",
         "Set Component Visibility\tGhost\tFALSE", "Set Component Choice\ta\tFALSE"});
  EXPECT_EQ(Features().Locked().Entries(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Features().Hidden().Entries(), (std::vector<std::string>{"A\\B"}));
  EXPECT_TRUE(Features().IsComponentChoiceLocked("A\\B"));
  h.Run({"Define Component\tA\tTRUE\t", "Set Component Choice\tA\tFALSE",
         "Set Component Choice\ta\tTRUE"});
  EXPECT_TRUE(Features().Locked().Empty());
}

TEST(ComponentCommandsTest, FieldsThatAreNoTruthValuesOrNamesEndTheScript) {
  const std::vector<std::vector<std::string>> scripts = {
      {"Define Component\tA\tyes\t"},
      {"Define Component\tA\tTRUE\t", "Set Component State\tA\t$ON$"},
      {"Define Component\tA\tTRUE\t", "Set Component Choice\tA\t"},
      {"Define Component\tA\tTRUE\t", "Set Component Visibility\tA\tmaybe"},
      {"Define Component\tA$NEWLINE$B\tTRUE\t"},
      {"Define Component\t$\tTRUE\t"},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.back());
    ScriptHarness h;
    EXPECT_EQ(h.Run(script), 11);
  }
}

// A file saved by one run restores the selection, the marks and the variables of another whose
// script defined the features afresh.
TEST(ComponentCommandsTest, SaveAndLoadFeatureSelections) {
  testing_support::TempDir files;
  const std::string file = files / "selection.dat";
  {
    ScriptHarness h;
    h.Assign("FILE", file);
    EXPECT_EQ(
        h.Run({"Define Component\tCore\tTRUE\t", "Define Component\tDocs\tTRUE\t",
               "Set Component State\tDocs\tFALSE", "Set Component Visibility\tCore\tFALSE",
               "Set Variable\tTARGETDIR\t/opt/product", "Set Variable\tNAME$PELK$PELK$TRUE\tuser",
               "Set 64 Bit Mode\tFALSE\tFALSE\tTRUE", "Save Feature Selections\t$FILE$"}),
        0);
  }
  ScriptHarness h;
  h.Assign("FILE", file);
  EXPECT_EQ(h.Run({"Define Component\tCore\tFALSE\t", "Define Component\tDocs\tTRUE\t",
                   "Define Component\tNew\tTRUE\t", "Set Component Choice\tNew\tFALSE",
                   "Load Feature Selections\t$FILE$", "Load Feature Selections\t$FILE$.none"}),
            0);
  EXPECT_EQ(Features().States(), (std::vector<std::string>{"TRUE", "TRUE", "FALSE", "TRUE"}));
  EXPECT_EQ(Features().Hidden().Entries(), (std::vector<std::string>{"Core"}));
  EXPECT_TRUE(Features().Locked().Empty());  // replaced by the file's empty group
  EXPECT_EQ(h.Var("TARGETDIR"), "/opt/product");
  EXPECT_EQ(h.Var("NAME"), "user");
  // The file of "Save Feature Selections" has no data folder, and the bitness of its run.
  const std::string text = testing_support::ReadTextFile(file);
  EXPECT_THAT(text, ::testing::HasSubstr("$\n/opt/product\n"));
  EXPECT_THAT(text, ::testing::HasSubstr("\nHarness Setup\n\nNAME\nuser\nPELK64WOW\nx64\n"));
}

// "Set Variable" with the persist marker makes the end of the run renew the variable part of
// the product's state file; a run that keeps nothing writes nothing.
TEST(ComponentCommandsTest, TheEndOfARunKeepsPersistedVariables) {
  ScriptHarness h;
  h.Run({"Define Component\tCore\tTRUE\t"});
  const std::string stateFile = h.Var("ENGINECACHE") + "Harness.app/Contents/Library/Harness.dat";
  EXPECT_FALSE(fs::exists(stateFile));

  fs::create_directories(fs::path(stateFile).parent_path());
  const std::string installed = "Old\n$\nTRUE\n$\n$\n$\n$\n$\n/old\nFALSE\nM\n\n";
  testing_support::WriteTextFile(stateFile, installed);
  h.Run({"Define Component\tCore\tTRUE\t",
         "Set Variable\tSERIAL$PELK$PELK$TRUE\tline one$NEWLINE$line two"});
  EXPECT_EQ(testing_support::ReadTextFile(stateFile),
            installed +
                "SERIAL\nline one$NEWLINE$line two\nPELK64WOW\nWin32\nOVERRIDECACHE\n\n"
                "NATIVE_ENGINE\nTRUE\nANAPPLYINSTALLWASCALLED\nFALSE\n");
}

// After an installation the end of the run writes the whole file from the run's model.
TEST(ComponentCommandsTest, TheEndOfAnInstallingRunWritesTheWholeStateFile) {
  ScriptHarness h;
  const std::string selections = h.Path("installed.dat");
  testing_support::WriteTextFile(selections,
                                 "$\n$\n$\n$\n$\n$\n\n\n\n\nANAPPLYINSTALLWASCALLED\nTRUE\n");
  h.Assign("FILE", selections);
  h.Run({"Define Component\tCore\tTRUE\t", "Load Feature Selections\t$FILE$"});
  const std::string stateFile = h.Var("ENGINECACHE") + "Harness.app/Contents/Library/Harness.dat";
  const std::string text = testing_support::ReadTextFile(stateFile);
  EXPECT_EQ(text.substr(0, text.find("$\n")), std::string(engine::kRootFeature) + "\nCore\n");
  EXPECT_THAT(text, ::testing::EndsWith("ANAPPLYINSTALLWASCALLED\nTRUE\n"));
}

// Persisted variables may hold what the user typed: a state file in a per-user cache is the
// user's alone, and so is one in the all-users cache while it holds such variables, also when
// an older file could be read by everyone.
TEST(ComponentCommandsTest, AStateFileWithTheUsersValuesIsTheOwnersOnly) {
  testing_support::TempDir dir;
  engine::ClearVariables();
  const auto modeOf = [&](const std::string& name) {
    struct stat info {};
    EXPECT_EQ(::stat((dir / name).c_str(), &info), 0);
    return info.st_mode & 07777;
  };
  engine::GetFeatureModel().SaveStateFile(dir / "user.dat", true, "Win32", true, nullptr);
  engine::GetFeatureModel().SaveStateFile(dir / "shared.dat", true, "Win32", false, nullptr);
  EXPECT_EQ(modeOf("user.dat"), 0600u);
  EXPECT_EQ(modeOf("shared.dat"), 0644u) << "the features alone";

  engine::SetVariable("SERIAL", "AB-12", "test");
  engine::AddPersistedVariable("SERIAL");
  engine::GetFeatureModel().SaveStateFile(dir / "shared.dat", false, "Win32", false, nullptr);
  EXPECT_EQ(modeOf("shared.dat"), 0600u);
  engine::ClearVariables();
}

// The end of an installing run writes the product's state file: never through a link planted
// at the file or among its folders in the engine cache; the refusal is traced.
TEST(ComponentCommandsTest, TheEndOfARunNeverWritesTheStateFileThroughALink) {
  ScriptHarness h;
  const std::string selections = h.Path("installed.dat");
  testing_support::WriteTextFile(selections,
                                 "$\n$\n$\n$\n$\n$\n\n\n\n\nANAPPLYINSTALLWASCALLED\nTRUE\n");
  h.Assign("FILE", selections);
  const std::vector<std::string> script = {"Load Feature Selections\t$FILE$"};
  h.Run(script);
  const std::string bundle = h.Var("ENGINECACHE") + "Harness.app";
  const std::string stateFile = bundle + "/Contents/Library/Harness.dat";
  ASSERT_TRUE(fs::exists(stateFile));

  const std::string victim = h.Path("victim");
  testing_support::WriteTextFile(victim, "not a state file");
  fs::remove(stateFile);
  fs::create_symlink(victim, stateFile);
  const std::string elsewhere = h.Path("elsewhere");
  fs::create_directory(elsewhere);
  for (int planted = 0; planted < 2; ++planted) {
    if (planted == 1) {  // the folder above the file instead
      fs::remove_all(bundle + "/Contents");
      fs::create_directory_symlink(elsewhere, bundle + "/Contents");
    }
    h.Run(script);
    EXPECT_EQ(testing_support::ReadTextFile(victim), "not a state file");
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_THAT(h.Trace(), ::testing::Contains(::testing::HasSubstr(
                               "    State file not saved: Refusing to write through the link")));
  }
}

}  // namespace
