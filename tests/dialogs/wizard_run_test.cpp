// A four-page wizard run through the real interpreter, dialog pool and host forms, with a
// simulated user acting on each page as it appears (headless: the widget model is the window).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "dialogs/dialog_pool.h"
#include "dialogs/pool_template.h"
#include "dialogs/runtime_host.h"
#include "engine/script_harness.h"
#include "support/temp_dir.h"
#include "ui/event_loop.h"
#include "ui/headless_ui.h"
#include "ui/model/standard_classes.h"
#include "wizard_pages.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptHarness;
using ui::model::TForm;

// Acts on each page when the pool shows it: the next step of that page's list runs once the
// page waits for its answer.
class SimulatedUser : public ui::HeadlessUi {
 public:
  using Step = std::function<void(TForm&)>;
  std::map<std::string, std::vector<Step>> steps;  // by dialog file name
  std::vector<std::string> shown;

  void MirrorForm(TForm& form) override {
    std::string page = form.Hint();
    shown.push_back(page);
    auto& list = steps[page];
    if (list.empty()) return;
    Step step = list.front();
    list.erase(list.begin());
    ui::MainLoop().Post([&form, step] { step(form); });
  }
};

ui::model::Component& Part(TForm& form, const char* name) { return *form.FindComponent(name); }

void Click(TForm& form, const char* name) { Part(form, name).Fire("OnClick"); }

void PressKey(TForm& form, int key) {
  ui::model::EventArgs args;
  args.key = key;
  form.Fire("OnKeyDown", args);
}

constexpr int kRight = 39;

TEST(WizardRun, EveryAnswerOfTheUserReachesTheScript) {
  testing_support::TempDir disk;
  const std::string apps = fs::canonical(disk.Path()).string() + "/Apps";
  fs::create_directories(apps);

  ScriptHarness h;
  h.Silent(false);
  dialogs_test::PreloadWizardPages(h);

  auto user_owned = std::make_unique<SimulatedUser>();
  SimulatedUser& user = *user_owned;
  auto harness_ui = ui::InstallServices(std::move(user_owned));
  auto runtime = dialogs::InstallDialogRuntime();

  user.steps["welcome.lfm"] = {[](TForm& f) { Click(f, "Next"); }};
  user.steps["license.lfm"] = {
      [](TForm& f) {
        PressKey(f, kRight);  // Next is disabled: nothing happens
        EXPECT_EQ(Part(f, "Next").Get("Enabled"), "False");
        Part(f, "Accept").SetBool("Checked", true);  // the rule enables Next
        EXPECT_EQ(Part(f, "Next").Get("Enabled"), "True");
        PressKey(f, kRight);
      },
      [](TForm& f) {
        EXPECT_EQ(Part(f, "Accept").Get("Checked"), "True");  // read back from ACCEPTED
        Click(f, "Next");
      }};
  user.steps["target.lfm"] = {[](TForm& f) { Click(f, "Back"); },
                              [&](TForm& f) {
                                user.ScriptFolder(apps);
                                Click(f, "Browse");
                                Click(f, "Next");
                              }};
  user.steps["features.lfm"] = {[&](TForm& f) {
    auto& tree = static_cast<ui::model::TTreeView&>(Part(f, "Tree"));
    EXPECT_EQ(Part(f, "About").Get("Caption"), "The core files");
    tree.SetSelected(tree.Nodes()[0]->Children()[0].get());  // Core\Docs
    EXPECT_EQ(Part(f, "About").Get("Caption"), "Manuals");
    user.ScriptMenuChoice(0);  // will be installed
    ui::model::EventArgs release;
    release.node = tree.Selected();
    tree.Fire("OnMouseUp", release);
    Click(f, "Next");
  }};

  EXPECT_EQ(h.Run(dialogs_test::WizardScript()), 0);

  EXPECT_THAT(user.shown, ::testing::ElementsAre("welcome.lfm", "license.lfm", "target.lfm",
                                                 "license.lfm", "target.lfm", "features.lfm"));
  EXPECT_EQ(h.Var("R1"), "NEXT");
  EXPECT_EQ(h.Var("R2"), "NEXT");
  EXPECT_EQ(h.Var("R3"), "NEXT");
  EXPECT_EQ(h.Var("R4"), "NEXT");
  EXPECT_EQ(h.Var("ACCEPTED"), "TRUE");
  // The chosen folder takes the part of the target that does not exist yet.
  EXPECT_EQ(h.Var("TARGETDIR"), apps + "/nowhere/Acme/");
  EXPECT_EQ(h.Var("DOCS"), "TRUE");
  EXPECT_EQ(h.Var("WINDOWHANDLE"), "0");

  runtime.reset();
  ui::InstallServices(std::move(harness_ui));
}

}  // namespace
