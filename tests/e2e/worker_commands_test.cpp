#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/local_web_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

std::string Line(std::initializer_list<std::string> parts) {
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : "\t") + part;
  return line;
}

std::string Record(const std::string& text) {
  return Line({"Write to Text File", "$OUTDIR$results.txt", text, "FALSE"});
}

// Every worker command in a silent run of the real runtime: real children, the real archiver,
// a real download from a local nginx.
TEST(WorkerCommands, RunInARealSetup) {
  testing_support::LocalWebServer web;
  if (!web.Available()) GTEST_SKIP() << web.Why();
  const std::string payload = web.ServeFile("/files/payload.bin", 300 * 1024);

  e2e::SetupBundle bundle(
      {Line({"Find All Files", "$OUTDIR$tree/*.txt", "TRUE", "FALSE|FALSE", "FOUND"}),
       Record("found $FOUND$"),
       Line({"Run Program As", "$OUTDIR$talk.sh", "$OUTDIR$tree", "one https://h//x", "0",
             "$PELK_UAC$", "", "$OUTDIR$talk.log", "RUNAS", "TRUE", "GREETING=hello"}),
       Record("run-as $RUNAS$ progress $PROGRESS$"),
       Line({"Run Program", "$OUTDIR$talk.sh", "FALSE", "", "TRUE", "RUNAPP"}),
       Record("run-program $RUNAPP$"), Line({"Sleep", "-20"}),
       Line({"Download File", "$URL$", "$OUTDIR$download.bin", "DOWNLOADED", "", "", "FALSE"}),
       Record("download $DOWNLOADED$"),
       Line({"Download File", "$URL$.gone", "$OUTDIR$gone.bin", "GONE", "", "", "FALSE"}),
       Record("gone $GONE$: $LASTERROR$"),
       Line({"Compress 7Zip Archive", "$OUTDIR$packed.7z", "pass word", "$OUTDIR$tree", "", "", "5",
             "", "", "", "PACKED"}),
       Line({"Extract 7Zip Archive", "$OUTDIR$packed.7z", "$OUTDIR$unpacked", "UNPACKED",
             "pass word", "TRUE", "TRUE"}),
       Record("archive $PACKED$ $UNPACKED$"),
       Line({"Compress 7Zip Archive", "$OUTDIR$bad.7z", "", "", "$OUTDIR$missing.txt", "", "5", "",
             "", "", "BADPACK"}),
       Record("bad archive $BADPACK$: $LASTERROR$"),
       Line({"Run Script", "0", "0", "FALSE", "FALSE", "FALSE", "SCRIPT", "beep"}),
       Record("script $SCRIPT$")});
  bundle.Build();
  const std::string out = bundle.Root() + "/output/";
  fs::create_directories(out + "tree/sub");
  WriteTextFile(out + "tree/a.txt", "a");
  WriteTextFile(out + "tree/skip.log", "s");
  WriteTextFile(out + "tree/sub/b c.txt", "b");
  WriteTextFile(out + "talk.sh",
                "#!/bin/sh\necho \"$GREETING from $(pwd) with $*\"\nprintf 'at %%75'\nexit 3\n");
  ::chmod((out + "talk.sh").c_str(), 0755);

  const auto run =
      bundle.Start({"/s", "OUTDIR=" + out, "URL=" + web.HttpUrl("/files/payload.bin")});
  EXPECT_EQ(run.exitCode, 0) << run.output << ::testing::PrintToString(bundle.TraceLines());
  const std::string results = ReadTextFile(out + "results.txt");
  EXPECT_THAT(results, ::testing::HasSubstr("found \"" + out + "tree/sub/b c.txt\"|" + out +
                                            "tree/a.txt\n"));
  EXPECT_THAT(results, ::testing::HasSubstr("run-as 3 progress 75\n"));
  EXPECT_THAT(results, ::testing::HasSubstr("run-program 768\n"));
  EXPECT_THAT(results, ::testing::HasSubstr("download SUCCESS\n"));
  EXPECT_THAT(results, ::testing::HasSubstr("gone ERROR: The server answered with status 404\n"));
  EXPECT_THAT(results, ::testing::HasSubstr("archive SUCCESS SUCCESS\n"));
  const std::string failed = "The archiver failed with exit code 1";  // a file it cannot find
  EXPECT_THAT(results, ::testing::HasSubstr("bad archive " + failed + ": " + failed + "\n"));
  EXPECT_THAT(bundle.TraceLines(),
              ::testing::Contains("    Compress 7Zip Archive failed: " + failed));
  EXPECT_THAT(results, ::testing::HasSubstr("script EXCEPTION\n"));
  EXPECT_EQ(ReadTextFile(out + "talk.log"),
            "hello from " + out + "tree with one https://h/x\nat %75");
  EXPECT_EQ(ReadTextFile(out + "download.bin"), payload);
  EXPECT_EQ(ReadTextFile(out + "unpacked/tree/sub/b c.txt"), "b");
  for (const std::string& line : bundle.TraceLines())
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("pass word")));
}

// A silent run that the script's own cancel stops at a worker (once it has finished, as a silent
// wait does): with ABORTONERROR TRUE the script ends there and the run exits with 16, which a
// deployment tool tells from success; with FALSE the step counts as aborted and the setup goes on
// to exit 0.
TEST(WorkerCommands, ACancelThatEndsTheScriptExitsWith16) {
  const std::pair<const char*, int> cases[] = {{"TRUE", 16}, {"FALSE", 0}};
  for (const auto& [abortOnError, exitCode] : cases) {
    SCOPED_TRACE(abortOnError);
    e2e::SetupBundle bundle({Line({"Set Variable", "ABORTONERROR", abortOnError}),
                             Line({"Set Variable", "ABORT", "TRUE"}), Line({"Sleep", "200"}),
                             Record("reached")});
    bundle.Build();
    const std::string out = bundle.Root() + "/output/";
    fs::create_directories(out);
    const auto run = bundle.Start({"/s", "OUTDIR=" + out});
    EXPECT_EQ(run.exitCode, exitCode) << run.output;
    EXPECT_EQ(fs::exists(out + "results.txt"), exitCode == 0);
  }
}

// "Run Program As" with administrator rights, in the runtime whose elevation runs a stand-in for
// pkexec, as an ordinary user: the program runs in its working folder with its exit code, and a
// refused authorisation answers -1, never an exit code.
TEST(WorkerCommands, RunProgramAsElevatedThroughThePlatform) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to the user nobody";
  e2e::SetupBundle bundle({Line({"Run Program As", "$OUTDIR$prog.sh", "$OUTDIR$work", "x y", "0",
                                 "$PELK_UACEX$", "", "", "RESULT", "TRUE", ""}),
                           Record("result $RESULT$")});
  bundle.Build({"--stub", ZELT_TEST_ELEVATION_STUB_EXE});
  const std::string out = bundle.Root() + "/output/";
  fs::create_directories(out + "work");
  WriteTextFile(out + "prog.sh", "#!/bin/sh\necho \"$(pwd) $*\" > ran.txt\nexit 4\n");
  fs::permissions(out + "prog.sh", fs::perms::all);
  const std::string helper = bundle.Root() + "/elevate.sh";
  for (const char* then : {"exec \"$@\"", "exit 126"}) {
    WriteTextFile(helper, std::string("#!/bin/sh\n") + then + "\n");
    fs::permissions(helper, fs::perms::all);
    testing_support::ScopedEnv elevation("ZELT_TEST_ELEVATION_HELPER", helper);
    const auto run = bundle.StartAsNobody({"/s", "OUTDIR=" + out});
    EXPECT_EQ(run.exitCode, 0) << run.output;
  }
  EXPECT_EQ(ReadTextFile(out + "results.txt"), "result 4\nresult -1\n");
  EXPECT_EQ(ReadTextFile(out + "work/ran.txt"), out + "work x y\n");
}

}  // namespace
