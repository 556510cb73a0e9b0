#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/setup_bundle.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "utils/process_runner.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::vector<std::string> kSmallScript = {
    "Set Variable\tTARGETDIR\t/opt/x",
    "//Display Dialog\tdisabled\tRESULT",
    "Display Dialog\twelcome\tRESULT\tTRUE\t\t\t",
};

TEST(Startup, NormalRunWritesEveryTagAndLeavesNothingBehind) {
  e2e::SetupBundle bundle(kSmallScript);
  bundle.Build();
  auto run = bundle.Start({"/s"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(bundle.TraceLines(), ElementsAreArray(e2e::FullRunTrace()));
  // Neither the support folder nor the database copy stays in the temporary folder.
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

TEST(Startup, CloakedDialogLoaderLeavesOutTheSplashTag) {
  e2e::SetupBundle bundle({}, {"compiler.CLOAK_DIALOG_LOADER = true"});
  bundle.Build();
  auto run = bundle.Start({"/qn"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(bundle.TraceLines(), Not(::testing::Contains("  </SetupSplash>")));
  EXPECT_THAT(bundle.TraceLines(), ::testing::Contains("  <RunScript>"));
}

TEST(Startup, MissingPayloadExits14AndRemovesTheSupportFolder) {
  e2e::SetupBundle bundle;
  bundle.Build({"--no-payload"});
  auto run = bundle.Start({"/s"});
  EXPECT_EQ(run.exitCode, 14);
  EXPECT_THAT(bundle.TraceLines(), ElementsAre("<Quorvandelle>", "    <SupportDir>",
                                               "    </SupportDir>", "    <ExtractArchive>"));
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
  EXPECT_THAT(run.output, Not(HasSubstr("Setup resource not found")));  // silent: no box
}

TEST(Startup, WithoutDisplayAFailureBoxGoesToStandardErrorAndKeepsItsExitCode) {
  e2e::SetupBundle bundle;
  bundle.Build({"--no-payload"});
  auto run = bundle.Start({});
  EXPECT_EQ(run.exitCode, 14);
  EXPECT_THAT(run.output, HasSubstr("Quorvandelle Tollamere Wizard"));
  EXPECT_THAT(run.output, HasSubstr("Setup resource not found"));
}

// A DISPLAY left over from an ended ssh session: the box must still reach the user.
TEST(Startup, DisplayWithoutAnXServerFallsBackToStandardError) {
  e2e::SetupBundle bundle;
  bundle.Build({"--no-payload"});
  bundle.SetDisplay(":987");
  auto run = bundle.Start({});
  EXPECT_EQ(run.exitCode, 14) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Quorvandelle Tollamere Wizard: Setup resource not found"));
}

TEST(Startup, BrokenPayloadExits15AndRemovesTheSupportFolder) {
  e2e::SetupBundle bundle;
  bundle.Build();
  testing_support::WriteTextFile(bundle.LibraryFolder() + "zeltstub.res", "not an archive");
  auto run = bundle.Start({});
  EXPECT_EQ(run.exitCode, 15);
  EXPECT_THAT(run.output, HasSubstr("Setup resource decompression failure"));
  EXPECT_EQ(bundle.TraceLines().back(), "    <ExtractArchive>");
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

TEST(Startup, PayloadWithoutDatabaseIsARuntimeErrorThatStillCleansUp) {
  e2e::SetupBundle bundle;
  bundle.Build();
  // The database is looked for under the bundle's name, which no longer matches.
  fs::rename(bundle.AppPath(), bundle.Root() + "/out/Renamed.app");
  auto run = bundle.StartProgram(bundle.Root() + "/out/Renamed.app/Contents/MacOS/zeltstub", {});
  EXPECT_EQ(run.exitCode, 11);
  EXPECT_THAT(run.output, HasSubstr("Runtime error in install: "));
  auto trace = bundle.TraceLines();
  ASSERT_GE(trace.size(), 3u);
  EXPECT_THAT(std::vector<std::string>(trace.end() - 3, trace.end()),
              ElementsAre("  <CachedSupportDir>", "  </CachedSupportDir>", "</Quorvandelle>"));
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

TEST(Startup, MissingArchiverIsARuntimeErrorNotADecompressionFailure) {
  e2e::SetupBundle bundle;
  bundle.Build();
  fs::remove(bundle.LibraryFolder() + "zelt.lib");
  auto run = bundle.Start({});
  EXPECT_EQ(run.exitCode, 11);
  EXPECT_THAT(run.output, HasSubstr("Runtime error in install: "));
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

TEST(Startup, TruncatedDatabaseIsARuntimeErrorAndItsCopyIsDeleted) {
  e2e::SetupBundle bundle(kSmallScript);
  bundle.Build();
  // Replace the payload by one whose database ends in the middle of the script lists.
  std::string staging = bundle.Root() + "/staging";
  testing_support::WriteTextFile(staging + "/Test Setup.msi", "Set Variable\nIf\n");
  fs::remove(bundle.LibraryFolder() + "zeltstub.res");
  utils::ChildCommand pack;
  pack.executable = "/usr/bin/7zz";
  pack.arguments = {"a", "-t7z", bundle.LibraryFolder() + "zeltstub.res",
                    staging + "/Test Setup.msi"};
  ASSERT_EQ(utils::RunChild(pack).rawStatus, 0);
  auto run = bundle.Start({});
  EXPECT_EQ(run.exitCode, 11);
  EXPECT_THAT(run.output, HasSubstr("Runtime error in install: "));
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

TEST(Startup, RelativeLogPathIsTakenFromTheCurrentFolder) {
  e2e::SetupBundle bundle;
  bundle.Build();
  utils::ChildCommand child;
  child.executable = bundle.Executable();
  child.arguments = {"/s", "-L=relative.log"};
  child.workingFolder = bundle.Root();
  e2e::SetupBundle::Environment environment(bundle);
  ASSERT_EQ(utils::RunChild(child).rawStatus, 0);
  EXPECT_THAT(testing_support::ReadTextFile(bundle.Root() + "/relative.log"),
              HasSubstr("</Quorvandelle>"));
}

}  // namespace
