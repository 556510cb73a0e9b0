/*
 * Checks RunChild and StartChild, which start the program described by a ChildCommand directly
 * with its argument list. They can feed standard input, capture or discard output, and use a
 * working folder. RunChild waits and answers the raw wait status together with the captured
 * output, both streams in one. StartChild answers a process ID for a child that runs in the
 * background. Several tests read /proc to look at the child's descriptors.
 */
#include "utils/process_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using utils::ChildCommand;
using utils::ChildOutput;
using utils::RunChild;

// Runs the script with /bin/sh -c so each test can state the child's behaviour in one line.
ChildCommand Shell(const std::string& script, ChildOutput output = ChildOutput::Capture) {
  ChildCommand child;
  child.executable = "/bin/sh";
  child.arguments = {"-c", script};
  child.output = output;
  return child;
}

TEST(ProcessRunner, AnswersTheRawWaitStatus) {
  struct Case {
    const char* script;
    int status;
  };
  // The status is the raw wait status. An exit code sits in the high byte, so exit 3 gives 3 * 256
  // = 768, and a signal death gives the signal number.
  const Case cases[] = {
      {"exit 0", 0}, {"exit 1", 256}, {"exit 3", 768}, {"kill -TERM $$", SIGTERM}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunChild(Shell(c.script)).rawStatus, c.status) << c.script;
  }
}

TEST(ProcessRunner, PassesEveryArgumentAsItIsWithoutAShell) {
  ChildCommand child;
  child.executable = "printf";  // found in PATH
  child.arguments = {"[%s]", "a b", "", "$HOME", "'q'", "*"};
  child.output = ChildOutput::Capture;
  // Each argument arrives unchanged, the empty one included, with no quoting, variable or wildcard
  // expansion.
  EXPECT_EQ(RunChild(child).output, "[a b][][$HOME]['q'][*]");
}

TEST(ProcessRunner, AChildThatCannotStartRaises) {
  TempDir dir;
  WriteTextFile(dir / "not-executable", "#!/bin/sh\n");
  ChildCommand missing;
  missing.executable = dir / "missing";
  ChildCommand notExecutable;
  notExecutable.executable = dir / "not-executable";
  ChildCommand notInPath;
  notInPath.executable = "zelt-no-such-program-anywhere";
  ChildCommand badFolder = Shell("exit 0");
  badFolder.workingFolder = dir / "no-such-folder";
  ChildCommand empty;
  // Every way of failing to start raises ProcessStartError from both entry points instead of
  // answering a status. That covers a missing or non-executable file, a name not found in PATH, a
  // missing working folder and no executable at all.
  for (const ChildCommand* child : {&missing, &notExecutable, &notInPath, &badFolder, &empty}) {
    EXPECT_THROW(RunChild(*child), utils::ProcessStartError) << child->executable;
    EXPECT_THROW(utils::StartChild(*child), utils::ProcessStartError) << child->executable;
  }
}

TEST(ProcessRunner, CapturesAChattyChildCompletelyFromBothStreams) {
  // Far more than a pipe buffer on each stream: an undrained pipe would stall the child.
  auto result = RunChild(Shell(
      "i=0; while [ $i -lt 4000 ]; do echo out-$i-................................................;"
      " echo err-$i >&2; i=$((i+1)); done"));
  EXPECT_EQ(result.rawStatus, 0);
  // Both streams land in the one output, and nothing is lost from either.
  EXPECT_GT(result.output.size(), 200000u);
  EXPECT_NE(result.output.find("out-3999-"), std::string::npos);
  EXPECT_NE(result.output.find("err-3999\n"), std::string::npos);
}

TEST(ProcessRunner, FeedsALargeInputWhileDrainingTheOutput) {
  std::string input;
  // Over 2 MB of input is echoed back by cat, so input must be written while output is read, or
  // both pipes fill.
  for (int i = 0; i < 200000; ++i) input += "line " + std::to_string(i) + "\n";
  ChildCommand child;
  child.executable = "cat";
  child.input = input;
  child.output = ChildOutput::Capture;
  auto result = RunChild(child);
  EXPECT_EQ(result.rawStatus, 0);
  EXPECT_EQ(result.output, input);
}

TEST(ProcessRunner, AChildThatIgnoresItsInputDoesNotHurtTheRuntime) {
  ChildCommand child = Shell("exit 4", ChildOutput::Discard);
  child.input = std::string(4 << 20, 'x');  // more than fits in the pipe: the write breaks
  // The child exits without reading. The failed write must not end or stop the runtime, and the
  // status 4 * 256 is still reported.
  EXPECT_EQ(RunChild(child).rawStatus, 4 * 256);
}

TEST(ProcessRunner, StandardInputIsDevNullUnlessFed) {
  // Without input, standard input is /dev/null, so cat ends at once and adds nothing.
  auto result = RunChild(Shell("readlink /proc/self/fd/0; cat"));
  EXPECT_EQ(result.output, "/dev/null\n");
}

TEST(ProcessRunner, StartsTheChildInTheWorkingFolder) {
  TempDir dir;
  ChildCommand child = Shell("pwd -P");
  child.workingFolder = dir.Path();
  // pwd -P resolves symbolic links, so the temporary folder is compared in its canonical form.
  EXPECT_EQ(RunChild(child).output, std::filesystem::canonical(dir.Path()).string() + "\n");
}

TEST(ProcessRunner, DiscardedOutputGoesToDevNull) {
  TempDir dir;
  ChildCommand child =
      Shell("o=$(readlink /proc/$$/fd/1); e=$(readlink /proc/$$/fd/2); echo \"$o $e\" > \"$0\"",
            ChildOutput::Discard);
  // Inside the script, $0 is this extra argument, the first one after the script text.
  child.arguments.push_back(dir / "streams.txt");
  EXPECT_EQ(RunChild(child).rawStatus, 0);
  EXPECT_EQ(ReadTextFile(dir / "streams.txt"), "/dev/null /dev/null\n");
}

TEST(ProcessRunner, NoDescriptorOfTheRuntimeLeaksIntoTheChild) {
  // A descriptor opened without close-on-exec, as a careless library might.
  int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  // The descriptor is also copied to a high number, so a child that closed only low descriptors
  // would still be caught.
  int high = ::dup2(fd, 200);
  ASSERT_EQ(high, 200);
  // The child probes each descriptor the runtime holds; a listing through a pipeline would also
  // see the shell's own pipe ends for a moment.
  std::string probes;
  // Builds one probe per descriptor the runtime has open, including 200 and the one reading this
  // folder.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::string name = entry.path().filename().string();
    probes += "[ -e /proc/$$/fd/" + name + " ] && printf '" + name + " '; ";
  }
  for (bool fed : {false, true}) {
    ChildCommand child = Shell(probes + "true");
    if (fed) child.input = "input";
    // Only the three standard descriptors may be open in the child, both with and without input
    // fed through a pipe.
    EXPECT_EQ(RunChild(child).output, "0 1 2 ") << "fed: " << fed;
  }
  ::close(fd);
  ::close(high);
}

// Started through an intermediate that ends at once: the child is not the runtime's, so no
// zombie of it stays here and no thread of the runtime has to wait for it.
TEST(ProcessRunner, AChildStartedInTheBackgroundIsNotOursToReapAndIsFed) {
  TempDir dir;
  // The data goes to a ".part" file that is renamed when complete, so the wait below never reads
  // half a file.
  ChildCommand child = Shell("cat > \"$0.part\" && mv \"$0.part\" \"$0\"", ChildOutput::Capture);
  child.arguments.push_back(dir / "fed.txt");
  child.input = "fed in the background";
  pid_t pid = utils::StartChild(child);
  ASSERT_GT(pid, 0);
  // ECHILD shows that the process ID is no child of the runtime, so nothing here has to reap it.
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  // Polls for the file for up to 10 seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(dir / "fed.txt") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadTextFile(dir / "fed.txt"), "fed in the background");

  child.input = std::string(4 << 20, 'x');  // more than a pipe holds: nobody would feed it
  // A background start raises ProcessStartError when the input is larger than a pipe holds.
  EXPECT_THROW(utils::StartChild(child), utils::ProcessStartError);
}

TEST(ProcessRunner, AGrandchildHoldingTheOutputDoesNotHoldTheRuntime) {
  auto start = std::chrono::steady_clock::now();
  // The sleeping grandchild keeps the output open. RunChild must still return once the direct
  // child exits, within 4 of the 5 seconds, with only what was written so far.
  auto result = RunChild(Shell("echo started; sleep 5 & exit 0"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(result.rawStatus, 0);
  EXPECT_EQ(result.output, "started\n");
}

}  // namespace
