/*
 * End-to-end checks of how the runtime starts, unpacks its payload and ends. Each test builds a
 * bundle through SetupBundle and often damages it: no payload, a payload that is no archive, a
 * renamed bundle, a removed archiver library, a truncated database or an archive cut in half. It
 * then checks the exit code, the trace tags, the text the run printed, and that the temporary
 * folder is empty afterwards. The codes seen here are 0 for a whole run, 14 for a missing payload,
 * 15 for a payload that cannot be unpacked, and 11 for runtime errors and a failed script check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "utils/process_runner.h"

namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The "//" line is commented out; the silent run of this script must still end with code 0 and the
// full trace.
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
  // Run with "/qn": the splash's closing tag is absent, yet the script still runs.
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
  // The trace stops at the opening ExtractArchive tag with no closing tag, so nothing after the
  // failed unpack is traced.
  EXPECT_THAT(bundle.TraceLines(), ElementsAre("<Quorvandelle>", "    <SupportDir>",
                                               "    </SupportDir>", "    <ExtractArchive>"));
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
  EXPECT_THAT(run.output, Not(HasSubstr("Setup resource not found")));  // silent: no box
}

TEST(Startup, WithoutDisplayAFailureBoxGoesToStandardErrorAndKeepsItsExitCode) {
  e2e::SetupBundle bundle;
  bundle.Build({"--no-payload"});
  // Without "/s" the run is not silent, and with no DISPLAY set the box's text shows up in the
  // captured output.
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
  // The archive is overwritten with plain text, so unpacking fails with 15 rather than finding
  // nothing (14).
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
  // Executable() still names the old path, so the renamed program is started directly.
  auto run = bundle.StartProgram(bundle.Root() + "/out/Renamed.app/Contents/MacOS/zeltstub", {});
  EXPECT_EQ(run.exitCode, 11);
  EXPECT_THAT(run.output, HasSubstr("Runtime error in install: "));
  auto trace = bundle.TraceLines();
  // Guards trace.end() - 3 against a trace of fewer than three lines.
  ASSERT_GE(trace.size(), 3u);
  EXPECT_THAT(std::vector<std::string>(trace.end() - 3, trace.end()),
              ElementsAre("  <CachedSupportDir>", "  </CachedSupportDir>", "</Quorvandelle>"));
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

TEST(Startup, MissingArchiverIsARuntimeErrorNotADecompressionFailure) {
  e2e::SetupBundle bundle;
  bundle.Build();
  // Without the archiver library the failure is a runtime error (11), not the 15 of a bad archive.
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
  // The built archive is removed first, since 7zz "a" would add to it rather than replace it.
  fs::remove(bundle.LibraryFolder() + "zeltstub.res");
  utils::ChildCommand pack;
  pack.executable = "/usr/bin/7zz";
  pack.arguments = {"a", "-t7z", bundle.LibraryFolder() + "zeltstub.res",
                    staging + "/Test Setup.msi"};
  // ASSERT, so a failed pack stops the test instead of letting it run the untouched payload.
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
  // The log path is relative and the working folder is the test root, so the log must appear at
  // Root()/relative.log; the Environment below lives until the test ends and so covers RunChild.
  child.arguments = {"/s", "-L=relative.log"};
  child.workingFolder = bundle.Root();
  e2e::SetupBundle::Environment environment(bundle);
  ASSERT_EQ(utils::RunChild(child).rawStatus, 0);
  EXPECT_THAT(testing_support::ReadTextFile(bundle.Root() + "/relative.log"),
              HasSubstr("</Quorvandelle>"));
}

// A script whose payload is large enough for the database to be read while the archiver
// unpacks it: lines of random text that do not compress, and a last line that proves every
// line before it was read and run in order.
std::vector<std::string> LongScript() {
  std::vector<std::string> script = {"Set Variable\tCOUNT\t0"};
  // The fixed seed makes the script the same in every run, and 48 random hex digits per line keep
  // the payload from compressing.
  std::mt19937 random(26);
  // 3000 rounds give 6001 lines before the write: the COUNT line, then one Set Variable and one
  // Mathematics per round, with TEXT0 to TEXT6 reused in turn.
  for (int line = 0; line < 3000; ++line) {
    std::string text;
    for (int i = 0; i < 48; ++i) text += "0123456789abcdef"[random() % 16];
    script.push_back("Set Variable\tTEXT" + std::to_string(line % 7) + "\t" + text);
    script.push_back("Mathematics\t$COUNT$\t1\t0\tCOUNT");
  }
  // 2999 % 7 is 3, so the write reads TEXT3, last set in round 2999.
  script.push_back("Write to Text File\t$OUTDIR$result.txt\tcount $COUNT$, $TEXT" +
                   std::to_string(2999 % 7) + "$\tFALSE");  // the last text set
  return script;
}

TEST(Startup, ALargePayloadIsReadWhileUnpackedWithTheSameResultsAndErrors) {
  const std::vector<std::string> script = LongScript();
  {
    SCOPED_TRACE("a sound payload");
    e2e::SetupBundle bundle(script);
    bundle.Build();
    // At least 64 KiB of archive, so the database is read while it is still being unpacked.
    ASSERT_GE(fs::file_size(bundle.LibraryFolder() + "zeltstub.res"), 64u * 1024);
    const std::string outdir = bundle.Root() + "/output";
    fs::create_directories(outdir);
    auto run = bundle.Start({"/s", "OUTDIR=" + outdir + "/"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // script.size() - 3 is the last round's Set Variable, which the Mathematics and the write
    // follow; its value is the text after its last tab.
    const std::string lastText =
        script[script.size() - 3].substr(script[script.size() - 3].rfind('\t') + 1);
    // COUNT starts at 0 and rises once per round, ending at 3000.
    EXPECT_EQ(testing_support::ReadTextFile(outdir + "/result.txt"),
              "count 3000, " + lastText + "\n");
    EXPECT_THAT(bundle.TraceLines(), ElementsAreArray(e2e::FullRunTrace()));
    EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
  }
  {
    // The check, made beside the read, reads the faulty line's fields through the key places
    // found there and skips the commented-out line before it.
    SCOPED_TRACE("a faulty line deep in the script: the check's answer and place as ever");
    std::vector<std::string> faulty = script;
    faulty.insert(faulty.begin() + 4999,
                  {"//If\tCOMMENTEDOUT\t0\tx", "If\tNOSUCHNAME\t0\tx", "End"});
    e2e::SetupBundle bundle(faulty);
    bundle.Build();
    ASSERT_GE(fs::file_size(bundle.LibraryFolder() + "zeltstub.res"), 64u * 1024);
    auto run = bundle.Start({"/s"});
    // A failed check exits with 11, the same code as a runtime error.
    EXPECT_EQ(run.exitCode, 11) << run.output;
    const std::vector<std::string> trace = bundle.TraceLines();
    EXPECT_THAT(trace, Contains(AllOf(HasSubstr("The script check failed: Variable not defined: "
                                                "NOSUCHNAME (Source File: "),
                                      HasSubstr(", Line Number: 5001)"))))
        << ::testing::PrintToString(trace);
    EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
  }
  {
    SCOPED_TRACE("the archive cut short: the archiver fails part way");
    e2e::SetupBundle bundle(script);
    bundle.Build();
    const std::string archive = bundle.LibraryFolder() + "zeltstub.res";
    // Halving the archive makes the unpack fail part way through; the code is still 15 and the
    // temporary folder is still emptied.
    fs::resize_file(archive, fs::file_size(archive) / 2);
    auto run = bundle.Start({"/s"});
    EXPECT_EQ(run.exitCode, 15) << run.output;
    EXPECT_EQ(bundle.TraceLines().back(), "    <ExtractArchive>");
    EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
  }
}

}  // namespace
