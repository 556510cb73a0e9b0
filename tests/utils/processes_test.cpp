/*
 * Checks the process helpers built on the runner: SplitCommandLine, the RunProgram family, the
 * file mode helpers, and the administrator, elevated and reboot calls. The last group goes through
 * an elevator and a rebooter that the tests replace with fakes. RunProgram raises when a child
 * cannot start, while RunProgramText, RunProgramIn and RunProgramOutput answer kStartFailedStatus
 * and RunProgramCapture answers false. Statuses are raw wait statuses, so exit code n shows as n *
 * 256.
 */
#include "utils/processes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/fake_elevator.h"
#include "platform/fake_rebooter.h"
#include "support/as_user.h"
#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using Args = std::vector<std::string>;

TEST(SplitCommandLine, SplitsAtEveryBlankAndHonoursQuotes) {
  struct Case {
    std::string text;
    Args arguments;
  };
  // Every single blank ends an argument, so leading, trailing and doubled blanks give empty
  // arguments. Inside quotes a doubled quote is one literal quote. A quote in the middle of an
  // argument is kept, a closing quote ends the argument, and an unclosed quote runs to the end.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a \"b c\" d", {"a", "b c", "d"}},
      {"a  b", {"a", "", "b"}},
      {"a ", {"a", ""}},
      {" a", {"", "a"}},
      {" ", {"", ""}},
      {"\"say \"\"hi\"\"\" x", {"say \"hi\"", "x"}},
      {"\"\" x", {"", "x"}},
      {"a\"b c", {"a\"b", "c"}},          // a quote inside an argument is kept
      {"\"a b\"c d", {"a b", "c", "d"}},  // the closing quote ends the argument
      {"\"open to the end", {"open to the end"}},
      {"\"x\" ", {"x", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(utils::SplitCommandLine(c.text), c.arguments) << c.text;
}

TEST(Processes, RunProgramAnswersTheRawStatusAndRaisesWhenTheChildCannotStart) {
  EXPECT_EQ(utils::RunProgram("/bin/sh", {"-c", "exit 1"}, false, true), 256);
  EXPECT_EQ(utils::RunProgram("/bin/sh", {"-c", "exit 0"}, true, true), 0);
  // When not waiting the answer is 0 whatever the child does, but a child that cannot start still
  // raises.
  EXPECT_EQ(utils::RunProgram("/bin/sh", {"-c", "exit 5"}, false, false), 0);  // not waited for
  EXPECT_THROW(utils::RunProgram("/no/such/program", {}, false, true), utils::ProcessStartError);
  EXPECT_THROW(utils::RunProgram("/no/such/program", {}, false, false), utils::ProcessStartError);
}

TEST(Processes, TheSwallowingRunnersAnswerADistinctStatusForAStartFailure) {
  TempDir dir;
  EXPECT_EQ(utils::RunProgramText("/no/such/program", "a b", false, true, false),
            utils::kStartFailedStatus);
  EXPECT_EQ(utils::RunProgramIn("/no/such/program", "", dir.Path(), false, true),
            utils::kStartFailedStatus);
  // A missing working folder counts as a start failure too.
  EXPECT_EQ(utils::RunProgramIn("/bin/sh", "-c true", dir / "missing", false, false),
            utils::kStartFailedStatus);
  // RunProgramOutput empties the output even when the child never starts.
  std::string output = "stale";
  EXPECT_EQ(utils::RunProgramOutput("/no/such/program", {}, false, true, output),
            utils::kStartFailedStatus);
  EXPECT_EQ(output, "");
  EXPECT_NE(utils::kStartFailedStatus, 0);
}

TEST(Processes, RunProgramTextAndInSplitTheParametersAndUseTheWorkingFolder) {
  TempDir dir;
  // The parameter text is split like SplitCommandLine, so "exit 7" stays one argument, and exit
  // code 7 shows as 7 * 256.
  EXPECT_EQ(utils::RunProgramText("/bin/sh", "-c \"exit 7\"", false, true, false), 7 * 256);
  EXPECT_EQ(utils::RunProgramIn("/bin/sh", "-c \"pwd -P > where.txt\"", dir.Path(), false, true),
            0);
  char resolved[PATH_MAX];
  // realpath resolves links in the temporary path, as pwd -P does.
  ASSERT_NE(::realpath(dir.Path().c_str(), resolved), nullptr);
  EXPECT_EQ(ReadTextFile(dir / "where.txt"), std::string(resolved) + "\n");
}

// Whoever the runtime runs as: a silent setup must not print what its children print.
// A program named by a relative path is the one the runtime sees, also when the child starts in
// another working folder.
TEST(Processes, ARelativeProgramPathHoldsInAnotherWorkingFolder) {
  TempDir dir;
  const std::string program = dir / "prog";
  testing_support::WriteTextFile(program, "#!/bin/sh\nexit 6\n");
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  ::mkdir((dir / "elsewhere").c_str(), 0755);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  // "./prog" is found from the runtime's current folder, not from "elsewhere" where the child
  // starts, and its exit 6 comes back.
  const int status = utils::RunProgramIn("./prog", "", dir / "elsewhere", false, true);
  // Puts the current folder back before checking, so later tests start from it.
  std::filesystem::current_path(before);
  EXPECT_EQ(status, 6 * 256);
}

TEST(Processes, TheChildsOutputNeverReachesTheRuntimesOwnOutput) {
  // Captures the runtime's own streams around one run. It answers whether the child succeeded
  // without any of its text appearing there.
  auto quiet = [] {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Also far more than a pipe buffer: the runner must not stall on it.
    int status = utils::RunProgram(
        "/bin/sh", {"-c", "echo LEAKED; echo LEAKED >&2; head -c 1000000 /dev/zero"}, false, true);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return status == 0 && out.find("LEAKED") == std::string::npos &&
           err.find("LEAKED") == std::string::npos;
  };
  EXPECT_TRUE(quiet());
  if (::geteuid() == 0) {
    // When run as root, the check is repeated as the unprivileged nobody user.
    EXPECT_TRUE(testing_support::RunAsNobody(quiet)) << "as an ordinary user";
  }
}

TEST(Processes, RunProgramWithInputFeedsStandardInput) {
  TempDir dir;
  // The script writes its input to $0, the path passed after it.
  EXPECT_EQ(utils::RunProgramWithInput("/bin/sh", {"-c", "cat > \"$0\"", dir / "in.txt"}, false,
                                       "secret\n"),
            0);
  EXPECT_EQ(ReadTextFile(dir / "in.txt"), "secret\n");
}

TEST(Processes, RunProgramOutputAnswersTheOutputWhenWaiting) {
  std::string output;
  EXPECT_EQ(utils::RunProgramOutput("/bin/sh", {"-c", "echo hello; exit 2"}, false, true, output),
            512);
  EXPECT_EQ(output, "hello\n");
  // Without waiting, the status is 0 and the output stays empty.
  EXPECT_EQ(utils::RunProgramOutput("/bin/sh", {"-c", "echo hello"}, false, false, output), 0);
  EXPECT_EQ(output, "");
}

TEST(Processes, RunProgramCaptureComparesTheExitCodeWithTheAcceptedOnes) {
  struct Case {
    const char* parameters;
    std::vector<int> accepted;
    bool answer;
  };
  const Case cases[] = {
      {"-c \"exit 0\"", {0}, true},
      {"-c \"exit 3\"", {0, 3}, true},
      {"-c \"exit 3\"", {0}, false},
      {"-c \"exit 0\"", {}, false},
      {"-c \"kill -KILL $$\"", {0, 9}, false},  // ended by a signal: no exit code
      {"-c \"head -c 500000 /dev/zero; head -c 500000 /dev/zero >&2\"", {0}, true},
  };
  // Only an exit code in the accepted list counts, and an empty list accepts nothing. A signal
  // death has no exit code even when 9 is listed. A large output on both streams still completes,
  // and a program that cannot start gives false.
  for (const auto& c : cases)
    EXPECT_EQ(utils::RunProgramCapture("/bin/sh", c.parameters, c.accepted), c.answer)
        << c.parameters;
  EXPECT_FALSE(utils::RunProgramCapture("/no/such/program", "", {0}));
}

TEST(Processes, ChangesAndReadsTheFileMode) {
  TempDir dir;
  WriteTextFile(dir / "f", "x");
  // The mode is given as octal text. Success answers 0, and a missing file answers a nonzero
  // value.
  EXPECT_EQ(utils::ChangeFileMode(dir / "f", "640"), 0);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The mode is read back as octal text with a trailing line end, and as empty text for a missing
  // file.
  EXPECT_EQ(utils::GetFileModeText(dir / "f"), "640\n");
  EXPECT_NE(utils::ChangeFileMode(dir / "missing", "640"), 0);
  EXPECT_EQ(utils::GetFileModeText(dir / "missing"), "");
}

TEST(Processes, AdministratorRunsGoThroughTheInstalledElevator) {
  platform::FakeElevator fake;
  // While in scope, the fake receives each elevated request and decides its answer.
  platform::ScopedElevator installed(fake);
  fake.answer = {true, 768};
  // Starts at -5 so the check shows that the fake's status was written through.
  int status = -5;
  EXPECT_TRUE(utils::RunAsAdministratorEx("/opt/prog", {"a b", ""}, true, status));
  EXPECT_EQ(status, 768);
  fake.answer = {false, platform::kElevationRefusedStatus};
  EXPECT_FALSE(utils::RunElevatedEx("/opt/prog", {}, false, status));
  // The refused status from the elevator, 12, is passed back as it is.
  EXPECT_EQ(status, 12);
  EXPECT_FALSE(utils::RunAsAdministrator("/opt/relaunch", {"/s"}));
  EXPECT_FALSE(utils::RunElevated("/opt/other", {}));

  // Each of the four calls leaves one request, in call order. Arguments are passed unchanged, the
  // empty one included.
  ASSERT_EQ(fake.requests.size(), 4u);
  EXPECT_EQ(fake.requests[0].executable, "/opt/prog");
  EXPECT_EQ(fake.requests[0].arguments, (Args{"a b", ""}));
  // RunElevatedEx with false does not wait.
  EXPECT_FALSE(fake.requests[1].wait);
  // The relaunch and its twin wait for the elevated program.
  EXPECT_TRUE(fake.requests[2].wait);
  EXPECT_EQ(fake.requests[2].arguments, (Args{"/s"}));
  EXPECT_TRUE(fake.requests[3].wait);
}

TEST(Processes, RebootGoesThroughTheInstalledRebooter) {
  platform::FakeRebooter fake;
  platform::ScopedRebooter installed(fake);
  fake.answer = false;
  EXPECT_FALSE(utils::RebootComputer());
  fake.answer = true;
  EXPECT_TRUE(utils::RebootComputer());
  // Each call makes one request, and the fake's answer is returned as it is.
  EXPECT_EQ(fake.requests, 2);
}

}  // namespace
