#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kModule = "zelt_ui_qt.so";

// A script that shows the welcome page, notes that it went on, then waits a minute.
const std::vector<std::string> kWelcomeScript = {
    "Display Dialog\twelcome\tR1\tTRUE\t\t\t",
    "Write to Text File\t$OUTDIR$after.txt\treached\tFALSE",
    "Sleep\t60000",
};

void BuildWithWelcomePage(e2e::SetupBundle& bundle,
                          const std::vector<std::string>& builderOptions = {}) {
  fs::create_directories(bundle.SourceFolder() + "/payload");
  for (const char* name : {"welcome.lfm", "welcome.lfm.qonf"})
    fs::copy_file(fs::path(ZELT_SOURCE_DIR) / "tests/data/wizard" / name,
                  bundle.SourceFolder() + "/payload/" + name);
  bundle.Build(builderOptions);
  bundle.SetQtPlatform("offscreen");  // a display answers: only the run decides about windows
}

std::string MapsOf(pid_t pid) {
  return testing_support::ReadTextFile("/proc/" + std::to_string(pid) + "/maps");
}

// Polls until the condition holds; false when the deadline passed first.
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int ExitCodeOfTerminated(utils::ChildHandle& child) {
  const int status = child.Terminate(std::chrono::seconds(10));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A silent run never needs a window, so Qt stays out of the process even where a display
// answers and the script displays a page; a setup that downloads nothing does not load the HTTP
// library either. SILENT given on the command line makes a run silent as /s does.
TEST(WindowModule, SilentRunNeverMapsQtNorTheHttpLibrary) {
  for (const std::string silent : {"/s", "SILENT=TRUE"}) {
    SCOPED_TRACE(silent);
    e2e::SetupBundle bundle(kWelcomeScript);
    BuildWithWelcomePage(bundle);
    testing_support::TempDir out;
    auto run = bundle.Launch({silent, "OUTDIR=" + out.Path() + "/"});
    ASSERT_TRUE(Eventually([&] { return fs::exists(out.Path() + "/after.txt"); }));
    const std::string maps = MapsOf(run->Pid());  // the run sleeps now, past the page
    EXPECT_THAT(maps, Not(HasSubstr("libQt6")));
    EXPECT_THAT(maps, Not(HasSubstr(kModule)));
    EXPECT_THAT(maps, Not(HasSubstr("libcurl")));
#ifdef ZELT_RUNTIME_LINKS_CXX_LIBRARY_IN
    EXPECT_THAT(maps, Not(HasSubstr("libstdc++")));  // linked in: every start is shorter
    EXPECT_THAT(maps, Not(HasSubstr("libm.so")));
#endif
    EXPECT_EQ(ExitCodeOfTerminated(*run), 143);
  }
}

// The archiver of the test below: before it unpacks, it waits until the module is in its
// parent's memory (some 20 s at most) and writes what it saw to the file $seen.
constexpr const char* kArchiverWaitingForModule = R"(
if [ "$1" = x ]; then
  state='not loaded'
  for i in $(seq 1000); do
    if grep -q zelt_ui_qt.so /proc/$PPID/maps; then state=loaded; break; fi
    sleep 0.02
  done
  echo "$state" > "$seen.new" && mv "$seen.new" "$seen"
fi
exec /usr/bin/7zz "$@"
)";

// A run that will show windows loads the module while the archiver unpacks the payload, not
// after it.
TEST(WindowModule, ARunWithWindowsLoadsTheModuleWhileThePayloadUnpacks) {
  testing_support::TempDir tools;
  const std::string seen = tools.Path() + "/seen";
  const std::string archiver = tools.Path() + "/archiver";
  testing_support::WriteTextFile(archiver,
                                 "#!/bin/sh\nseen='" + seen + "'\n" + kArchiverWaitingForModule);
  fs::permissions(archiver, fs::perms::owner_all);
  e2e::SetupBundle bundle(kWelcomeScript);
  BuildWithWelcomePage(bundle, {"--archiver", archiver});
  testing_support::TempDir out;
  auto run = bundle.Launch({"OUTDIR=" + out.Path() + "/"});
  ASSERT_TRUE(Eventually([&] { return fs::exists(seen); }));
  EXPECT_EQ(testing_support::ReadTextFile(seen), "loaded\n");
  EXPECT_EQ(ExitCodeOfTerminated(*run), 143);
}

// A page that must appear loads the module from the bundle, and Qt with it.
TEST(WindowModule, FirstWindowLoadsTheModuleFromTheBundle) {
  e2e::SetupBundle bundle(kWelcomeScript);
  BuildWithWelcomePage(bundle);
  testing_support::TempDir out;
  auto run = bundle.Launch({"OUTDIR=" + out.Path() + "/"});
  const std::string module = bundle.AppPath() + "/Contents/PlugIns/" + kModule;
  std::string maps;
  EXPECT_TRUE(Eventually([&] {
    maps = MapsOf(run->Pid());
    return maps.find(module) != std::string::npos &&
           maps.find("libQt6Widgets") != std::string::npos;
  })) << maps;
  EXPECT_FALSE(fs::exists(out.Path() + "/after.txt"));  // the page waits for an answer
  EXPECT_EQ(ExitCodeOfTerminated(*run), 143);
}

// A module that is gone or is no module ends a run that must show the wizard as a run without
// a display does, saying which file failed and why.
TEST(WindowModule, UnloadableModuleEndsTheRunWithTheLoadersReason) {
  const struct {
    const char* content;  // nullptr: the module removed
    const char* reason;
  } cases[] = {{nullptr, "No such file or directory"}, {"not a library", "file too short"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    e2e::SetupBundle bundle(kWelcomeScript);
    BuildWithWelcomePage(bundle);
    const std::string module = bundle.AppPath() + "/Contents/PlugIns/" + kModule;
    fs::remove(module);
    if (c.content != nullptr) testing_support::WriteTextFile(module, c.content);
    testing_support::TempDir out;
    auto run = bundle.Start({"OUTDIR=" + out.Path() + "/"});
    EXPECT_EQ(run.exitCode, 11) << run.output;
    EXPECT_THAT(run.output, HasSubstr("The wizard cannot be shown: the window module " + module +
                                      " cannot be loaded: "));
    EXPECT_THAT(run.output, HasSubstr(c.reason));
    EXPECT_FALSE(fs::exists(out.Path() + "/after.txt"));
  }
}

}  // namespace
