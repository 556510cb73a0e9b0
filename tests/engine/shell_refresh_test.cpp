/*
 * Tests the shell refresh support through a fake bundle registry. It covers the Refresh Shell
 * command registering the engine cache and the trace line written when no registry is installed.
 * It also covers RefreshShellIfPending, which registers once and remakes the remembered shortcut
 * links only while a refresh is marked pending.
 */
#include "engine/support/shell_refresh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/script_harness.h"
#include "platform/fake_bundle_registry.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using Args = std::vector<std::string>;

// The engine cache goes to the registry as one argument, blanks and quotes as they are.
TEST(RefreshShell, RegistersTheEngineCacheAsOneArgument) {
  platform::FakeBundleRegistry registry;
  platform::ScopedBundleRegistry installed(registry);
  // Marked pending before the run, so the test can see the command clear the mark.
  engine::MarkShellRefreshPending();
  ScriptHarness h;
  // A space and quotes in the path show that it reaches the registry as one argument, neither
  // split nor quoted.
  const std::string cache = h.Path("cache \"x\" y");
  h.Silent(false).Assign("OVERRIDECACHE", cache);
  EXPECT_EQ(h.Run({"Refresh Shell"}), 0);
  ASSERT_EQ(registry.registrations.size(), 1u);
  // The cache folder gains the default revision code {HARNESS} that Run adds to the conf.
  EXPECT_EQ(registry.registrations[0], (Args{"-R", cache + "/{HARNESS}/"}));
  EXPECT_EQ(h.Var("ENGINECACHE"), cache + "/{HARNESS}/");
  EXPECT_FALSE(engine::ShellRefreshPending());
}

// No registry is installed here, so the command writes to the trace instead of registering.
TEST(RefreshShell, ThisSystemHasNoRegistryAndSaysSoInTheTrace) {
  ScriptHarness h;
  EXPECT_EQ(h.Run({"Refresh Shell"}), 0);
  EXPECT_THAT(h.Trace(), ::testing::Contains(::testing::StartsWith(
                             "    No bundle registry on this system; not registered: \"-R\" \"")));
}

class PendingRefreshTest : public ::testing::Test {
 protected:
  // Reset on both sides so that a pending mark or a remembered link never carries into another
  // test.
  void SetUp() override { engine::ResetShellRefreshState(); }
  void TearDown() override { engine::ResetShellRefreshState(); }

  platform::FakeBundleRegistry registry_;
  // Declared after registry_, so it is built after the fake it installs and destroyed before it.
  platform::ScopedBundleRegistry installed_{registry_};
  TempDir dir_;
};

TEST_F(PendingRefreshTest, NothingPendingRunsNothing) {
  // A remembered link alone does nothing without a pending mark.
  engine::RememberShortcutLink(dir_ / "target", dir_ / "link");
  engine::RefreshShellIfPending();
  EXPECT_TRUE(registry_.registrations.empty());
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "link")));
}

// Links are made again pointing to their targets; what is not a link is never removed.
TEST_F(PendingRefreshTest, RegistersAndMakesTheShortcutLinksAgain) {
  WriteTextFile(dir_ / "target", "t");
  fs::create_symlink(dir_ / "elsewhere", dir_ / "moved");
  WriteTextFile(dir_ / "user-file", "mine");
  // Of the three remembered paths, one is a link that points elsewhere, one does not exist and one
  // is a user's regular file.
  engine::RememberShortcutLink(dir_ / "target", dir_ / "moved");
  engine::RememberShortcutLink(dir_ / "target", dir_ / "gone");
  engine::RememberShortcutLink(dir_ / "target", dir_ / "user-file");
  engine::MarkShellRefreshPending();

  engine::RefreshShellIfPending();

  EXPECT_EQ(registry_.registrations.size(), 1u);
  EXPECT_FALSE(engine::ShellRefreshPending());
  for (const char* link : {"moved", "gone"}) {
    ASSERT_TRUE(fs::is_symlink(dir_ / link)) << link;
    EXPECT_EQ(fs::read_symlink(dir_ / link), dir_ / "target") << link;
  }
  EXPECT_FALSE(fs::is_symlink(dir_ / "user-file"));
  EXPECT_EQ(ReadTextFile(dir_ / "user-file"), "mine");
}

}  // namespace
