/*
 * Tests LinuxElevator: how it wraps a program in env under the elevation helper, how it maps the
 * helper's exit codes to a status or a refusal, which requests it refuses without running
 * anything, and how an installed elevator replaces the real one. A shell script stands in for
 * pkexec: it writes every argument it gets to a file and exits with the code read from another
 * file, so each test sets the exit code and then reads back the recorded command.
 * ScopedEnvironment controls the display variables the elevator passes on and restores them after
 * each test.
 */
#include "platform/elevation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/fake_elevator.h"
#include "platform/linux_elevator.h"
#include "support/temp_dir.h"
#include "utils/runner_launcher.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using Args = std::vector<std::string>;

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
 public:
  // The value from before the test is saved only on the first Set of a name, so later Sets cannot
  // overwrite what the destructor restores.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  // Names that were unset before the test are unset again rather than left empty.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// A stand-in for pkexec that records the arguments it gets, one a line, and exits with the
// code written in its exit-code file.
class ElevationHelperTest : public testing::Test {
 protected:
  // The script writes each argument on its own line to the arguments file and exits with the
  // number in the exit-code file.
  void SetUp() override {
    WriteTextFile(helper_, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                               (dir_ / "arguments") + "\"\nexit $(cat \"" + (dir_ / "exit-code") +
                               "\")\n");
    ::chmod(helper_.c_str(), 0700);
    // XAUTHORITY is unset so it must not appear among the passed variables, while the three set
    // ones must.
    ExitWith(0);
    env_.Set("DISPLAY", ":7");
    env_.Set("XAUTHORITY", std::nullopt);
    env_.Set("WAYLAND_DISPLAY", "wayland-1");
    env_.Set("XDG_RUNTIME_DIR", "/run/user/1000");
  }

  void ExitWith(int code) { WriteTextFile(dir_ / "exit-code", std::to_string(code) + "\n"); }

  // Splits at each newline, keeping empty lines, so an empty argument is recorded as an empty
  // string.
  Args RecordedArguments() {
    Args lines;
    std::string text = ReadTextFile(dir_ / "arguments");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }

  platform::ElevationResult Run(const Args& arguments, bool wait) {
    utils::RunnerLauncher launcher;
    return elevator_.RunElevated("/opt/My App/setup", arguments, wait, launcher, {});
  }

  TempDir dir_;
  std::string helper_ = dir_ / "fake pkexec";
  ScopedEnvironment env_;
  // Declared after helper_ so the elevator is built with the helper's path already set.
  platform::LinuxElevator elevator_{helper_};
};

// pkexec starts in root's home with a cleared environment: the current folder, the display and
// the caller's own entries travel through env.
TEST_F(ElevationHelperTest, PassesFolderDisplayAndEnvironmentThroughEnvAndEveryArgumentUnchanged) {
  utils::RunnerLauncher launcher;
  // The empty argument and "NAME=value" come after the program, so env passes them on as arguments
  // instead of reading them.
  auto result = elevator_.RunElevated("/opt/My App/setup", {"/s", "a b", "", "NAME=value"}, true,
                                      launcher, {"HOME=/home/u", "TMPDIR=/tmp/u"});
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.status, 0);
  // Order: env, the current folder, the set display variables, the caller's entries, the program,
  // then the arguments unchanged.
  EXPECT_EQ(
      RecordedArguments(),
      (Args{"/usr/bin/env", "--chdir=" + std::filesystem::current_path().string(), "DISPLAY=:7",
            "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=/run/user/1000", "HOME=/home/u",
            "TMPDIR=/tmp/u", "/opt/My App/setup", "/s", "a b", "", "NAME=value"}));
  // An entry without "=" would be run as the program: refused.
  result = elevator_.RunElevated("/opt/setup", {}, true, launcher, {"NOEQUALS"});
  EXPECT_FALSE(result.started);
}

TEST_F(ElevationHelperTest, AnswersTheStatusOrARefusal) {
  struct Case {
    int exitCode;
    bool started;
    int status;
  };
  // A normal exit is reported as a raw status, 3 becoming 768; 126 and 127 both mean elevation was
  // refused.
  const Case cases[] = {
      {0, true, 0},
      {3, true, 3 * 256},
      {126, false, platform::kElevationRefusedStatus},  // dialog dismissed
      {127, false, platform::kElevationRefusedStatus},  // not authorised
  };
  for (const auto& c : cases) {
    ExitWith(c.exitCode);
    auto result = Run({}, true);
    EXPECT_EQ(result.started, c.started) << c.exitCode;
    EXPECT_EQ(result.status, c.status) << c.exitCode;
  }
}

TEST_F(ElevationHelperTest, WithoutWaitingAnswersStartedAtOnce) {
  // Without waiting, the helper's exit code 3 is never read: started at once with status 0.
  ExitWith(3);
  auto result = Run({"x"}, false);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.status, 0);
}

TEST_F(ElevationHelperTest, AMissingHelperOrTooManyArgumentsIsRefusedWithoutRunning) {
  // Exactly kMaxElevatedArguments program arguments is already refused.
  Args many(platform::kMaxElevatedArguments, "x");
  auto result = Run(many, true);
  EXPECT_FALSE(result.started);
  EXPECT_EQ(result.status, platform::kElevationRefusedStatus);
  // ReadTextFile throws for the missing arguments file, proving the helper never ran.
  EXPECT_THROW(ReadTextFile(dir_ / "arguments"), std::runtime_error);  // never ran

  // A program path with "=" would be read by env as a variable: refused, never "run".
  utils::RunnerLauncher launcher;
  result = elevator_.RunElevated("/opt/a=b/setup", {}, true, launcher, {});
  EXPECT_FALSE(result.started);
  EXPECT_EQ(result.status, platform::kElevationRefusedStatus);
  EXPECT_THROW(ReadTextFile(dir_ / "arguments"), std::runtime_error);

  // An elevator whose helper path does not exist refuses as well.
  platform::LinuxElevator missing(dir_ / "missing");
  result = missing.RunElevated("/opt/setup", {}, true, launcher, {});
  EXPECT_FALSE(result.started);
  EXPECT_EQ(result.status, platform::kElevationRefusedStatus);
}

// The shipped runtime asks pkexec, whatever the environment names.
TEST_F(ElevationHelperTest, TheRealElevatorAsksPkexecAndInventsNoDisplayVariable) {
  // Even with the helper variable pointing at the fake, a default elevator still builds a pkexec
  // command, and with the display variables unset none are added.
  env_.Set("ZELTSTUB_ELEVATION_HELPER", helper_);
  for (const char* name : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
    env_.Set(name, std::nullopt);
  // ElevationCommand builds the command without running it.
  const Args command = platform::LinuxElevator().ElevationCommand("/bin/prog", {"a"}, {});
  EXPECT_EQ(command,
            (Args{"pkexec", "/usr/bin/env", "--chdir=" + std::filesystem::current_path().string(),
                  "/bin/prog", "a"}));
}

TEST(Elevator, AnInstalledElevatorIsUsedUntilItsScopeEnds) {
  // Taken before the fake is installed so the check after the scope can compare against it.
  platform::Elevator* real = &platform::GetElevator();
  {
    platform::FakeElevator fake;
    platform::ScopedElevator installed(fake);
    EXPECT_EQ(&platform::GetElevator(), &fake);
  }
  EXPECT_EQ(&platform::GetElevator(), real);
  // The real elevator is the Linux one.
  EXPECT_NE(dynamic_cast<platform::LinuxElevator*>(real), nullptr);
}

}  // namespace
