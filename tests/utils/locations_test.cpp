/*
 * Checks how the runtime finds its folders from argument 0 of the process. StubParamStr reads the
 * process arguments, and MutilsInitialization works out LibraryFolder from where the executable
 * sits inside an application bundle. Both are process-wide state that later tests read, so the
 * fixture copies them in SetUp and writes them back in TearDown.
 */
#include "utils/locations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Sets argument 0 for one test and puts the process's arguments and LibraryFolder back after.
class LocationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = utils::ProcessArguments();
    savedLibrary_ = utils::LibraryFolder();
  }
  void TearDown() override {
    // SetProcessArguments takes C strings, so the saved strings are lent as pointers that stay
    // valid as long as saved_ does.
    std::vector<const char*> argv;
    for (const auto& a : saved_) argv.push_back(a.c_str());
    utils::SetProcessArguments(static_cast<int>(argv.size()), argv.data());
    utils::SetLibraryFolderForTesting(savedLibrary_);
  }
  static void SetArgumentZero(const std::string& path) {
    const char* argv[] = {path.c_str(), "/s"};
    utils::SetProcessArguments(2, argv);
  }

 private:
  std::vector<std::string> saved_;
  std::string savedLibrary_;
};

// Argument 0 under Contents/MacOS is reported as the same name under Contents/Library. Other
// indexes are passed through as they are, and one past the end gives "".
TEST_F(LocationsTest, ExecutableInMacOSReportsTheLibraryFolder) {
  SetArgumentZero("/Applications/Setup.app/Contents/MacOS/zeltstub");
  EXPECT_EQ(utils::StubParamStr(0), "/Applications/Setup.app/Contents/Library/zeltstub");
  EXPECT_EQ(utils::StubParamStr(1), "/s");
  EXPECT_EQ(utils::StubParamStr(2), "");
}

// Without a zelt.lib file in Contents/Library, the library folder is the one holding the bundle,
// with a trailing slash. Once the file exists, that Library folder is chosen.
TEST_F(LocationsTest, LibraryFolderIsBesideTheRuntimeOrAboveTheBundle) {
  TempDir dir;
  const std::string library = dir / "X.app/Contents/Library/";
  std::filesystem::create_directories(library);
  SetArgumentZero(dir / "X.app/Contents/MacOS/zeltstub");

  utils::MutilsInitialization();
  EXPECT_EQ(utils::LibraryFolder(), dir.Path() + "/");

  testing_support::WriteTextFile(library + "zelt.lib", "");
  // The folder is worked out only in MutilsInitialization, so it has to run again after the file
  // appears.
  utils::MutilsInitialization();
  EXPECT_EQ(utils::LibraryFolder(), library);
}

// A named pipe has no writer: an open test that blocks would hang the start-up here.
TEST_F(LocationsTest, NamedPipeAsArchiverDoesNotHangTheStart) {
  TempDir dir;
  const std::string library = dir / "X.app/Contents/Library/";
  std::filesystem::create_directories(library);
  ASSERT_EQ(::mkfifo((library + "zelt.lib").c_str(), 0600), 0);
  SetArgumentZero(dir / "X.app/Contents/MacOS/zeltstub");

  // Runs the start-up on its own thread so that a blocked open is noticed after 5 seconds instead
  // of hanging the whole test run.
  auto started = std::async(std::launch::async, [] { utils::MutilsInitialization(); });
  if (started.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Give the blocked open a writer so that the test can end, then fail.
    int release = ::open((library + "zelt.lib").c_str(), O_RDWR | O_CLOEXEC);
    // Waits for the start-up to end now that the pipe has a writer, before closing that writer and
    // failing.
    started.wait();
    ::close(release);
    FAIL() << "MutilsInitialization blocked on a named pipe";
  }
  // A named pipe called zelt.lib still counts as present, so the Library folder is chosen.
  EXPECT_EQ(utils::LibraryFolder(), library);
}

}  // namespace
