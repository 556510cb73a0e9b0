// What a user meets at the edges of a run: exit codes, signals, paths that are not plain files
// or names, and a silent run that must stay silent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e/setup_bundle.h"
#include "support/process_state.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(RunBoundaries, AnExitCodeOutsideZeroTo255EndsWith255NeverWithSuccess) {
  e2e::SetupBundle bundle({"Terminate with Exit Code\t$CODE$"});
  bundle.Build();
  const std::pair<const char*, int> cases[] = {{"0", 0},
                                               {"255", 255},
                                               {"256", 255},
                                               {"512", 255},
                                               {"-1", 255},
                                               {"1000000000000", 255},
                                               {"-1000000000000", 255},
                                               {"99999999999999999999999", 255}};
  for (const auto& [code, expected] : cases) {
    auto run = bundle.Start({"/s", std::string("CODE=") + code});
    EXPECT_EQ(run.exitCode, expected) << code << ": " << run.output;
  }
}

// A run that never ends by itself (an endless While) and holds the single-instance lock.
class EndingOnASignal : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EndingOnASignal, RemovesTheSupportFolderAndTheLockAndExitsWith128PlusTheSignal) {
  e2e::SetupBundle bundle({"Set Variable\tN\t0", "While\tN\t0\t1\tTRUE", "Wend"},
                          {"compiler.SINGLEINSTANCE = TRUE"});
  bundle.Build();
  auto child = bundle.Launch({"/s"});
  // The lock is taken once the script starts; the database copy goes beside it.
  const std::string lock = bundle.TempFolder() + "/" + bundle.RevisionCode() + ".zelt";
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while ((!fs::exists(lock) || bundle.TempFolderEntries().size() != 2) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(fs::exists(lock));
  ASSERT_EQ(bundle.TempFolderEntries().size(), 2u) << "support folder and lock file";
  ASSERT_EQ(::kill(child->Pid(), GetParam().first), 0);
  auto status = child->Wait(30s);
  ASSERT_TRUE(status.has_value()) << "the run did not end on the signal";
  EXPECT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_EQ(WEXITSTATUS(*status), GetParam().second);
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingOnASignal,
                         ::testing::Values(std::pair{SIGINT, 130}, std::pair{SIGTERM, 143},
                                           std::pair{SIGHUP, 129}),
                         [](const auto& param) { return std::to_string(param.param.second); });

// A child that ignores SIGTERM leads a group of its own, where no signal of the terminal reaches
// it: the run ends it with SIGKILL after the grace a worker's stop gives, and still ends soon.
TEST(RunBoundaries, ASignalEndsTheRunAndEvenAChildThatIgnoresSigterm) {
  e2e::SetupBundle bundle({"Run Program\t$OUTDIR$stubborn.sh\tFALSE\t\tTRUE\tRESULT"});
  bundle.Build();
  const std::string out = bundle.Root() + "/output/";
  testing_support::WriteTextFile(out + "stubborn.sh",
                                 "#!/bin/sh\ntrap '' TERM\necho $$ > pid.tmp && mv pid.tmp pid\n"
                                 "while :; do sleep 0.1; done\n");
  ASSERT_EQ(::chmod((out + "stubborn.sh").c_str(), 0755), 0);
  auto runtime = bundle.Launch({"/s", "OUTDIR=" + out});
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(out + "pid") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(out + "pid")) << "the child did not start";
  const pid_t child = std::stoi(testing_support::ReadTextFile(out + "pid"));
  std::this_thread::sleep_for(200ms);  // the child's wait has begun
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(runtime->Pid(), SIGTERM), 0);
  auto status = runtime->Wait(30s);
  const auto took = std::chrono::steady_clock::now() - start;
  const bool childRan = testing_support::ProcessRunning(child);
  if (childRan) ::kill(-child, SIGKILL);  // leave nothing behind either way
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 143) << *status;
  EXPECT_LT(took, 15s)
      << "2 s of grace and at most 0.5 s after SIGKILL, plus what a loaded machine adds";
  EXPECT_FALSE(childRan) << "the child outlived the run";
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

// A worker that a watchdog gave up on may still run when the setup ends. The process then ends
// at once with the run's exit code, without module finalisation and static destructors running
// under that thread, and nothing the thread still reports reaches the script.
TEST(RunBoundaries, ARunEndsCleanlyUnderAWorkerThatWasGivenUp) {
  e2e::SetupBundle bundle(
      {"Set Variable\tX\t1",
       "Write to Text File\t$OUTDIR$seen.txt\t[$PELK_thProgressText$] $PELK_thProgress$\tFALSE",
       "Terminate with Exit Code\t5"});
  bundle.Build({"--stub", ZELT_TEST_LATE_WORKER_STUB_EXE});
  const std::string out = bundle.Root() + "/output/";
  fs::create_directories(out);
  for (int round = 0; round < 3; ++round) {
    const auto run = bundle.Start({"/s", "OUTDIR=" + out});
    EXPECT_EQ(run.exitCode, 5) << run.output;
    EXPECT_EQ(run.output, "") << "nothing on the terminal, no sanitizer report";
    EXPECT_THAT(bundle.TraceLines(), Contains("</Quorvandelle>"));
    EXPECT_EQ(testing_support::ReadTextFile(out + "seen.txt"), "[] 0\n");
    fs::remove(out + "seen.txt");
  }
}

// A named pipe where a file is expected would wait for a writer for ever.
TEST(RunBoundaries, NamedPipesInPlaceOfFilesNeverHangTheRun) {
  e2e::SetupBundle bundle({"Set Variable\tLOGGED\t$PIPE$", "Set Variable\tAFTER\tdone",
                           "Read from Text File\t$PIPE$\tLINE\tEND",
                           "Write to Text File\t$OUT$\t$END$\tFALSE"});
  bundle.Build();
  const std::string pipe = bundle.Root() + "/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string out = bundle.Root() + "/out.txt";
  // As the trace log of /l= and of LOGGED, and as a file the script reads.
  auto run = bundle.StartProgram(bundle.Executable(),
                                 {"/l=" + pipe, "/s", "PIPE=" + pipe, "OUT=" + out}, true);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(testing_support::ReadTextFile(out), "TRUE\n") << "read as a missing file";

  // As the payload archive.
  fs::remove(bundle.LibraryFolder() + "zeltstub.res");
  ASSERT_EQ(::mkfifo((bundle.LibraryFolder() + "zeltstub.res").c_str(), 0600), 0);
  run = bundle.Start({"/s"});
  EXPECT_EQ(run.exitCode, 14) << run.output;
  EXPECT_THAT(bundle.TempFolderEntries(), IsEmpty());
}

// The codes name the lock file and folders of the engine cache: "../victim/data" would make the
// lock leave the temporary folder and delete a file outside it.
TEST(RunBoundaries, ACodeThatIsNotAPlainNameEndsTheRunBeforeAnyPathIsBuilt) {
  // The builder refuses such codes, so they go into the built database afterwards.
  for (const bool revision : {true, false}) {
    SCOPED_TRACE(revision ? "revision code" : "product code");
    e2e::SetupBundle bundle({"Set Variable\tX\t1"}, {"compiler.SINGLEINSTANCE = TRUE"});
    bundle.Build();
    if (revision) {
      bundle.RewriteBuiltDatabase(bundle.RevisionCode(), "../victim/data");
    } else {
      bundle.RewriteBuiltDatabase(bundle.ProductCode(), "a/../../b");
    }
    const std::string victim = bundle.Root() + "/victim/data.zelt";
    testing_support::WriteTextFile(victim, "kept");
    fs::create_directories(bundle.TempFolder() + "/sub");  // tmp/../victim is Root()/victim
    auto run = bundle.Start({"/s"});
    EXPECT_EQ(run.exitCode, 11) << run.output;
    EXPECT_THAT(bundle.TraceLines(), Contains("  </CachedSupportDir>"));
    EXPECT_EQ(testing_support::ReadTextFile(victim), "kept");
    auto left = bundle.TempFolderEntries();
    EXPECT_EQ(left, std::vector<std::string>{"sub"});
  }
}

// Without root rights too: the archiver's banner and the archive's path stay off the terminal.
TEST(RunBoundaries, ASilentRunPrintsNothingAlsoAsAnOrdinaryUser) {
  e2e::SetupBundle bundle({"Set Variable\tX\t1"});
  bundle.Build();
  auto run = ::geteuid() == 0 ? bundle.StartAsNobody({"/s"}) : bundle.Start({"/s"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, "");
}

}  // namespace
