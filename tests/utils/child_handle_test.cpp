/*
 * Checks ChildHandle, which starts a command as the leader of its own process group. Terminate
 * sends SIGTERM to that group, waits out a grace period, then sends SIGKILL, and it answers the
 * wait status it got. EndRunningChildren does the same for every live child at once. Wait takes an
 * optional timeout, CancelWait ends a wait from another thread, and output can be captured and
 * taken after the child ends. The helpers below poll process state and read a pid written by a
 * shell script.
 */
#include "utils/child_handle.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "support/process_state.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using utils::ChildHandle;

// The script goes after -c, so any argument appended later becomes the script's $0.
utils::ChildCommand Shell(const std::string& script) {
  utils::ChildCommand child;
  child.executable = "/bin/sh";
  child.arguments = {"-c", script};
  return child;
}

bool Ended(pid_t pid) { return !testing_support::ProcessRunning(pid); }

// Polls every 10 ms until the process is gone or the limit passes, then reports the final state.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!Ended(pid) && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  return Ended(pid);
}

// The pid is parsed only once the file ends in a newline, so half-written text is never read. Read
// errors while the file is missing are ignored, and -1 is returned after 10 s.
pid_t WaitForPidFile(const std::string& path) {
  const auto deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    try {
      const std::string text = ReadTextFile(path);
      if (!text.empty() && text.back() == '\n') return std::stoi(text);
    } catch (const std::exception&) {
    }
    std::this_thread::sleep_for(10ms);
  }
  return -1;
}

TEST(ChildHandle, TerminateEndsTheChildAndEverythingItStarted) {
  TempDir dir;
  // The shell starts sleep in the background, writes its pid to the file passed as $0, and waits.
  // That grandchild sits in the child's group.
  utils::ChildCommand command = Shell("sleep 30 & echo $! > \"$0\"; wait");
  command.arguments.push_back(dir / "pid");
  ChildHandle child(command);
  // A pgid equal to the pid shows that the child leads its own group, which is what lets Terminate
  // reach the grandchild.
  EXPECT_EQ(::getpgid(child.Pid()), child.Pid()) << "leads a group of its own";
  const pid_t grandchild = WaitForPidFile(dir / "pid");
  ASSERT_GT(grandchild, 0);
  const int status = child.Terminate(2s);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(EndsWithin(grandchild, 5s)) << "the grandchild outlived the group's kill";
}

TEST(ChildHandle, AChildIgnoringSigtermIsKilledAfterTheGrace) {
  // The trap makes the shell ignore SIGTERM, so only the SIGKILL sent after the grace can end it.
  ChildHandle child(Shell("trap '' TERM; while :; do sleep 0.05; done"));
  // Without this pause SIGTERM could arrive before the trap is set and end the shell normally.
  std::this_thread::sleep_for(100ms);  // let the shell set its trap
  const auto start = Clock::now();
  const int status = child.Terminate(300ms);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_LT(Clock::now() - start, 3s);
  // Terminating a child that has already ended sends nothing and answers the stored status again.
  EXPECT_EQ(child.Terminate(), status) << "an ended child keeps its status";
}

// The end of a run on a signal: children that end at SIGTERM end it at once; one that ignores it,
// and what it started in its group, are killed after the grace.
TEST(ChildHandle, EndingAllChildrenKillsThoseThatIgnoreSigtermAfterTheGrace) {
  TempDir dir;
  ChildHandle polite(Shell("sleep 30"));
  auto start = Clock::now();
  utils::EndRunningChildren(3s);
  // The call returns as soon as every child has ended at SIGTERM instead of waiting out the 3 s
  // grace.
  EXPECT_LT(Clock::now() - start, 2s) << "no grace is waited out once all have ended";
  EXPECT_TRUE(EndsWithin(polite.Pid(), 1s));

  utils::ChildCommand command = Shell("trap '' TERM; sleep 30 & echo $! > \"$0\"; wait");
  command.arguments.push_back(dir / "pid");
  ChildHandle stubborn(command);
  ChildHandle other(Shell("sleep 30"));
  const pid_t grandchild = WaitForPidFile(dir / "pid");
  ASSERT_GT(grandchild, 0);
  start = Clock::now();
  utils::EndRunningChildren(300ms);
  const auto took = Clock::now() - start;
  // The stubborn child holds the call for the full 300 ms grace before SIGKILL, but not much
  // longer.
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 2s);
  EXPECT_TRUE(EndsWithin(stubborn.Pid(), 1s));
  EXPECT_TRUE(EndsWithin(grandchild, 1s)) << "its group was not killed";
  EXPECT_TRUE(EndsWithin(other.Pid(), 1s));
}

TEST(ChildHandle, AWaitEndsOnItsTimeoutOrACancelFromAnotherThread) {
  ChildHandle child(Shell("sleep 30"));
  auto start = Clock::now();
  EXPECT_FALSE(child.Wait(150ms).has_value());
  // A timed-out wait answers no status. 140 ms instead of 150 ms leaves room for clock slack.
  EXPECT_GE(Clock::now() - start, 140ms);

  std::thread canceller([&] {
    std::this_thread::sleep_for(100ms);
    child.CancelWait();
  });
  start = Clock::now();
  EXPECT_FALSE(child.Wait().has_value());
  EXPECT_LT(Clock::now() - start, 5s);
  canceller.join();
  // A cancelled wait answers no status and does not end the child.
  EXPECT_FALSE(child.Ended());
}

TEST(ChildHandle, AWaitAnswersTheStatusAndTheDrainedOutput) {
  // 300000 bytes is more than a Linux pipe holds by default, so the child can only finish if the
  // output is read while waiting.
  utils::ChildCommand command = Shell("head -c 300000 /dev/zero | tr '\\0' x; exit 3");
  command.output = utils::ChildOutput::Capture;
  ChildHandle child(command);
  const auto status = child.Wait(20s);
  ASSERT_TRUE(status.has_value());
  // 3 << 8 is the raw wait status for exit code 3, which WEXITSTATUS reads from the second byte.
  EXPECT_EQ(*status, 3 << 8);
  EXPECT_TRUE(child.TakeOutput() == std::string(300000, 'x'));
}

}  // namespace
