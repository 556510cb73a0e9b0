/*
 * One setup defines three components, changes the state of one and the visibility of another, sets
 * variables and saves the selections to choice.dat. A second setup, defining the same components
 * with other defaults, loads that file through the shared OUTDIR. It then writes the states, the
 * required space and the variables to seen.txt, which the test compares. The saving run must
 * succeed before the loading run starts, hence the ASSERT.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// One setup saves the user's choices with the sizes its database knows; another setup,
// defining the same features with other defaults, loads them and writes what it then sees.
TEST(FeatureSelections, ASavedSelectionIsLoadedByAnotherRun) {
  e2e::SetupBundle saving(
      {"Define Component\tProgram\tTRUE\tThe program",
       "Define Component\tProgram\\Help\tTRUE\tHelp files",
       "Define Component\tDocumentation\tTRUE\t", "Set Component State\tProgram\\Help\tFALSE",
       "Set Component Visibility\tDocumentation\tFALSE", "Set Variable\tTARGETDIR\t$OUTDIR$Product",
       "Set Variable\tSERIAL$PELK$PELK$TRUE\tAB-12", "Save Feature Selections\t$OUTDIR$choice.dat"},
      {"component.Program = 2097152", "component.Program\\Help = 1024"});
  saving.Build();
  const std::string outdir = saving.Root() + "/output/";
  fs::create_directories(outdir);
  auto saved = saving.Start({"/s", "OUTDIR=" + outdir});
  ASSERT_EQ(saved.exitCode, 0) << saved.output;

  // The loading conf lists a size for Program only.
  e2e::SetupBundle loading(
      {"Define Component\tProgram\tFALSE\t", "Define Component\tProgram\\Help\tTRUE\t",
       "Define Component\tDocumentation\tFALSE\t", "Load Feature Selections\t$OUTDIR$choice.dat",
       "Get Component State\tProgram\tP", "Get Component State\tProgram\\Help\tH",
       "Get Component State\tDocumentation\tD", "Get Component Space\t\tREQUIRED",
       "Write to Text File\t$OUTDIR$seen.txt\t$P$ $H$ $D$ $REQUIRED$ $SERIAL$\tFALSE",
       "Write to Text File\t$OUTDIR$seen.txt\t$TARGETDIR$\tFALSE"},
      {"component.Program = 2097152"});
  loading.Build();
  auto loaded = loading.Start({"/s", "OUTDIR=" + outdir});
  ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
  // P and D read TRUE although the loading script defines them FALSE, and H reads FALSE, so the
  // saved states win. 2097152 is Program's size alone. SERIAL and TARGETDIR come back from the
  // file because the loading script never sets them.
  EXPECT_EQ(testing_support::ReadTextFile(outdir + "seen.txt"),
            "TRUE FALSE TRUE 2097152 AB-12\n" + outdir + "Product\n");
}

}  // namespace
