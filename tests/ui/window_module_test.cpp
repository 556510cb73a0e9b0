#include "ui/window_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/headless_ui.h"
#include "utils/errors.h"

namespace ui {
namespace {

using ::testing::HasSubstr;

TEST(WindowModule, PathLiesInThePlugInsFolderBesideTheProgramsFolder) {
  const std::string path = WindowModulePath();
  EXPECT_TRUE(path.ends_with("/PlugIns/zelt_ui_qt.so")) << path;
  EXPECT_EQ(path.find("/../"), std::string::npos) << path;
}

TEST(WindowModule, LoadFailuresNameTheModuleAndTheReason) {
  testing_support::TempDir dir;
  testing_support::WriteTextFile(dir / "text.so", "not a library");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir / "missing.so", "No such file or directory"},
      {dir / "text.so", "file too short"},
      {"zelt_ui_qt.so", "the runtime's own folder is unknown"},  // never searched for
  };
  for (const auto& c : cases) {
    try {
      CreateBackendFromModule(c.path);
      ADD_FAILURE() << c.path << " was loaded";
    } catch (const utils::RuntimeError& e) {
      EXPECT_THAT(e.what(), HasSubstr("the window module " + c.path + " cannot be loaded: "));
      EXPECT_THAT(e.what(), HasSubstr(c.reason));
    }
  }
}

// A module that cannot be loaded leaves the boxes on standard error, and tells why windows
// cannot appear.
TEST(WindowModule, UnloadableModuleLeavesTheHeadlessBackend) {
  testing_support::TempDir dir;
  auto previous = InstallServices(nullptr);
  RegisterWindowModule(dir / "missing.so");
  {
    testing_support::ScopedEnv display("DISPLAY", std::nullopt);
    testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    testing_support::ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
    EXPECT_EQ(WhyWindowsUnavailable(), "no display is available");
    InstallServices(nullptr);
    testing_support::ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
    EXPECT_THAT(WhyWindowsUnavailable(), HasSubstr(dir / "missing.so"));
    EXPECT_NE(dynamic_cast<HeadlessUi*>(&Services()), nullptr);
    InstallServices(nullptr);
    SetWindowBackendFactory([] { return std::make_unique<HeadlessUi>(); });
    EXPECT_EQ(WhyWindowsUnavailable(), "");  // a backend that works forgets the old failure
    InstallServices(nullptr);
  }
  SetWindowBackendFactory(nullptr);
  InstallServices(std::move(previous));
}

// The display is asked once, when the backend is chosen: a bare X server that resets after its
// last client refuses a connection right after the probe's, and a second probe would then
// leave a page waiting on the headless backend for ever.
TEST(WindowBackendChoice, TheChoiceStandsWithoutProbingAgain) {
  auto previous = InstallServices(nullptr);
  SetWindowBackendFactory([] { return std::make_unique<HeadlessUi>(); });
  {
    testing_support::ScopedEnv display("DISPLAY", std::nullopt);
    testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    std::optional<testing_support::ScopedEnv> platform;
    platform.emplace("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(WhyWindowsUnavailable(), "");
    platform.emplace("QT_QPA_PLATFORM", std::nullopt);  // the display goes away
    EXPECT_EQ(WhyWindowsUnavailable(), "");
    InstallServices(nullptr);
    EXPECT_EQ(WhyWindowsUnavailable(), "no display is available");
    platform.emplace("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(WhyWindowsUnavailable(), "no display is available");
    InstallServices(nullptr);
  }
  SetWindowBackendFactory(nullptr);
  InstallServices(std::move(previous));
}

}  // namespace
}  // namespace ui
