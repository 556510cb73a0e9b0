/*
 * Tests the image list pool's file-drop handler acting as a launcher. A fake bundle layout is
 * built in a temporary folder, the process arguments are pointed at an executable inside Type.app,
 * and a target.object file next to it names another bundle. The Viewer stub script writes its
 * arguments to a .part file and renames it to opened.txt, so a reader never sees a half-written
 * file. Opened polls for that file because the started program may finish after the drop has
 * returned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "dialogs/image_list_pool.h"
#include "support/temp_dir.h"
#include "utils/errors.h"
#include "utils/locations.h"

namespace {

namespace fs = std::filesystem;

// A launcher copy in a bundle of its own: the process arguments name it for the test's life.
class LauncherDrop : public ::testing::Test {
 protected:
  // The real process arguments are saved so the destructor can put them back; each Drop call
  // overwrites them.
  LauncherDrop() : saved_(utils::ProcessArguments()) {
    fs::create_directories(macos_);
    fs::create_directories(dir_ / "Viewer.app/Contents/MacOS");
    std::string script = dir_ / "Viewer.app/Contents/MacOS/Viewer";
    testing_support::WriteTextFile(script, "#!/bin/sh\necho \"$@\" > " + opened_ + ".part && mv " +
                                               opened_ + ".part " + opened_ + "\n");
    fs::permissions(script, fs::perms::owner_all);
    testing_support::WriteTextFile(dir_ / "plain.txt", "not a program\n");
  }
  ~LauncherDrop() override {
    std::vector<const char*> argv;
    for (const std::string& arg : saved_) argv.push_back(arg.c_str());
    // argv points into saved_, which lives longer than this call; the pool is freed so no pool
    // state carries into the next test.
    utils::SetProcessArguments(static_cast<int>(argv.size()), argv.data());
    dialogs::FreeImageListPool();
  }

  bool Drop(const std::string& executable_name, const std::vector<std::string>& documents) {
    std::string executable = macos_ + "/" + executable_name;
    const char* argv[] = {executable.c_str()};
    utils::SetProcessArguments(1, argv);
    return dialogs::GetImageListPool().ApplicationEventsDropFiles(documents);
  }
  void Target(const std::string& line) {
    testing_support::WriteTextFile(macos_ + "/target.object", line + "\nsecond line\n");
  }
  std::string Opened() {
    // Waits up to 100 × 50 ms = 5 s for the stub's output, then answers an empty string.
    for (int i = 0; i < 100 && !fs::exists(opened_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(opened_) ? testing_support::ReadTextFile(opened_) : "";
  }

  testing_support::TempDir dir_;
  std::string macos_ = dir_ / "Type.app/Contents/MacOS";
  std::string opened_ = dir_ / "opened.txt";
  std::vector<std::string> saved_;
};

// The documents go to the executable of the bundle that "target.object" names on its first line.
TEST_F(LauncherDrop, TheLauncherHandsTheDocumentsToTheTargetBundle) {
  Target(dir_ / "Viewer.app");
  EXPECT_TRUE(Drop("QonfStub", {"/docs/a.txt", "b c.txt"}));
  EXPECT_EQ(Opened(), "/docs/a.txt b c.txt\n");
}

// Only the launcher takes drops, and only an executable target is started.
TEST_F(LauncherDrop, NothingStartsWithoutALauncherOrAnExecutableTarget) {
  struct Case {
    const char* executable;
    std::string target;
  } cases[] = {
      {"zeltstub", dir_ / "Viewer.app"},
      {"qonfstub", dir_ / "plain.txt"},
      {"qonfstub", dir_ / "Missing.app"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Target(c.target);
    EXPECT_FALSE(Drop(c.executable, {"/docs/a.txt"}));
  }
  fs::remove(macos_ + "/target.object");
  EXPECT_FALSE(Drop("setup", {"/docs/a.txt"}));  // not the launcher: the file is not looked for
  EXPECT_THROW(Drop("qonfstub", {"/docs/a.txt"}), utils::IoError);
  // The pause gives any stub that was started by mistake time to write opened.txt before the test
  // checks that the file is absent.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(opened_));
}

}  // namespace
