/*
 * Tests the reboot path without ever starting a program. RecordingLauncher logs each argv and wait
 * flag and hands back queued exit statuses. LinuxRebooter first asks its injected root check, then
 * tries systemctl and falls back to shutdown. The process-wide rebooter can be swapped for a
 * FakeRebooter by a ScopedRebooter until that scope ends.
 */
#include "platform/reboot.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "platform/fake_rebooter.h"
#include "platform/linux_rebooter.h"

namespace {

using Args = std::vector<std::string>;

// Records what would be started and answers prepared statuses; runs nothing, so no test can
// ever restart the machine.
class RecordingLauncher : public platform::ProgramLauncher {
 public:
  // Answers are taken from the front of the queue in call order; once the queue is empty, each
  // launch reports no status, as a program that could not be started would.
  std::optional<int> Launch(const std::vector<std::string>& argv, bool wait) override {
    launched.push_back(argv);
    waited.push_back(wait);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<std::optional<int>> answers;
  std::vector<Args> launched;
  std::vector<bool> waited;
};

TEST(LinuxRebooter, WithoutRootNothingIsAsked) {
  // The lambda is the root check. Answering false must stop the reboot before any program is
  // launched, even though a success status is queued.
  platform::LinuxRebooter rebooter([] { return false; });
  RecordingLauncher launcher;
  launcher.answers = {0};
  EXPECT_FALSE(rebooter.Reboot(launcher));
  EXPECT_TRUE(launcher.launched.empty());
}

TEST(LinuxRebooter, AsksSystemdFirstAndFallsBackToShutdown) {
  struct Case {
    std::deque<std::optional<int>> answers;
    bool accepted;
    size_t launches;
  };
  // A status of 0 accepts at once. A nonzero status such as 256, or a failed start, moves on to
  // shutdown. The reboot is refused only when both attempts fail.
  const Case cases[] = {
      {{0}, true, 1},
      {{256, 0}, true, 2},
      {{std::nullopt, 0}, true, 2},  // no systemctl at all
      {{256, 256}, false, 2},
      {{std::nullopt, std::nullopt}, false, 2},
  };
  for (const auto& c : cases) {
    platform::LinuxRebooter rebooter([] { return true; });
    RecordingLauncher launcher;
    launcher.answers = c.answers;
    EXPECT_EQ(rebooter.Reboot(launcher), c.accepted);
    ASSERT_EQ(launcher.launched.size(), c.launches);
    EXPECT_EQ(launcher.launched[0], (Args{"systemctl", "reboot"}));
    if (c.launches > 1) {
      EXPECT_EQ(launcher.launched[1], (Args{"shutdown", "-r", "now"}));
    }
    // Every command must be waited on, because its status decides whether the fallback runs and
    // what is answered.
    for (bool wait : launcher.waited) EXPECT_TRUE(wait);
  }
}

TEST(Rebooter, AnInstalledRebooterIsUsedUntilItsScopeEnds) {
  platform::Rebooter* real = &platform::GetRebooter();
  {
    platform::FakeRebooter fake;
    // While installed, GetRebooter must hand out the fake, and the fake's answer must be returned
    // without any launch. Leaving the block restores the original, a LinuxRebooter.
    platform::ScopedRebooter installed(fake);
    EXPECT_EQ(&platform::GetRebooter(), &fake);
    RecordingLauncher launcher;
    fake.answer = false;
    EXPECT_FALSE(platform::GetRebooter().Reboot(launcher));
    EXPECT_EQ(fake.requests, 1);
    EXPECT_TRUE(launcher.launched.empty());
  }
  EXPECT_EQ(&platform::GetRebooter(), real);
  EXPECT_NE(dynamic_cast<platform::LinuxRebooter*>(real), nullptr);
}

}  // namespace
