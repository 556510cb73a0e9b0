// The four-page wizard as real Qt windows on the offscreen platform, driven by simulated mouse
// and keyboard input through the real interpreter and dialog pool. With ZELT_SCREENSHOT_DIR set,
// each page is also saved as a picture there when it appears.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "dialogs/dialog_pool.h"
#include "dialogs/runtime_host.h"
#include "engine/script_harness.h"
#include "support/scoped_env.h"
#include "ui/event_loop.h"
#include "ui/model/standard_classes.h"
#include "ui/qt/qt_form_mirror.h"
#include "ui/qt/qt_ui.h"
#include "wizard_pages.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptHarness;
using ui::model::TForm;

// The Qt backend with a user in front of it: when a page appears, the next step of that page's
// list runs inside the modal wait. The feature menu answers with the scripted item.
class QtUser : public ui::qt::QtUi {
 public:
  using Step = std::function<void(TForm&)>;
  std::map<std::string, std::vector<Step>> steps;  // by dialog file name
  std::vector<std::string> shown;
  int menu_choice = -1;

  void MirrorForm(TForm& form) override {
    QtUi::MirrorForm(form);
    std::string page = form.Hint();
    shown.push_back(page);
    auto& list = steps[page];
    Step step = list.empty() ? Step([](TForm&) {}) : list.front();
    if (!list.empty()) list.erase(list.begin());
    ui::MainLoop().Post([this, &form, step, page] {
      if (const char* dir = std::getenv("ZELT_SCREENSHOT_DIR")) {
        fs::create_directories(dir);
        Widget(form, form.Components().front()->Name().c_str())
            ->window()
            ->grab()
            .save(QString::fromStdString(std::string(dir) + "/" + page + "-" +
                                         std::to_string(shown.size()) + ".png"));
      }
      step(form);
    });
  }
  int menus_shown = 0;
  int PopupMenu(const ui::PopupMenuRequest&) override {
    ++menus_shown;
    return menu_choice;
  }

  QWidget* Widget(TForm& form, const char* name) {
    ui::qt::QtFormMirror* mirror = MirrorOf(form.Id());
    ui::model::Component* component = form.FindComponent(name);
    return mirror && component ? mirror->WidgetOf(*component) : nullptr;
  }
  // A click near the left end, where a check box has its box.
  void Click(TForm& form, const char* name) {
    QWidget* widget = Widget(form, name);
    ASSERT_NE(widget, nullptr) << name;
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
  }
};

TEST(QtWizard, SimulatedInputWalksThroughTheFourPages) {
  testing_support::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  ScriptHarness h;
  h.Silent(false);
  dialogs_test::PreloadWizardPages(h);

  auto user_owned = std::make_unique<QtUser>();
  QtUser& user = *user_owned;
  auto harness_ui = ui::InstallServices(std::move(user_owned));
  auto runtime = dialogs::InstallDialogRuntime();

  user.steps["welcome.lfm"] = {[&](TForm& f) { user.Click(f, "Next"); }};
  user.steps["license.lfm"] = {[&](TForm& f) {
    user.Click(f, "Next");  // disabled until the terms are accepted: nothing happens
    EXPECT_FALSE(user.Widget(f, "Next")->isEnabled());
    user.Click(f, "Accept");
    EXPECT_TRUE(user.Widget(f, "Next")->isEnabled());  // the rule enabled it
    user.Click(f, "Next");
  }};
  user.steps["target.lfm"] = {[&](TForm& f) {
    auto* edit = static_cast<QLineEdit*>(user.Widget(f, "Where"));
    edit->selectAll();
    QTest::keyClicks(edit, "/opt/acme/");
    user.Click(f, "Next");
  }};
  user.steps["features.lfm"] = {[&](TForm& f) {
    auto* tree = static_cast<QTreeWidget*>(user.Widget(f, "Tree"));
    QTreeWidgetItem* core = tree->topLevelItem(0);
    QTreeWidgetItem* docs = core->child(0);
    // Core is selected but its Docs are not: Core shows as partly selected.
    EXPECT_EQ(core->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(docs->checkState(0), Qt::Unchecked);
    QRect row = tree->visualItemRect(docs);
    // A click on the text only selects; a click on the check box opens the feature menu.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(user.menus_shown, 0);
    user.menu_choice = 0;  // will be installed
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 8, row.center().y()));
    EXPECT_EQ(user.menus_shown, 1);
    docs = tree->topLevelItem(0)->child(0);  // the tree was drawn again
    EXPECT_EQ(docs->checkState(0), Qt::Checked);
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
    user.Click(f, "Next");
  }};

  EXPECT_EQ(h.Run(dialogs_test::WizardScript()), 0);

  EXPECT_THAT(user.shown,
              ::testing::ElementsAre("welcome.lfm", "license.lfm", "target.lfm", "features.lfm"));
  EXPECT_EQ(h.Var("R4"), "NEXT");
  EXPECT_EQ(h.Var("ACCEPTED"), "TRUE");
  EXPECT_EQ(h.Var("TARGETDIR"), "/opt/acme/");
  EXPECT_EQ(h.Var("DOCS"), "TRUE");

  runtime.reset();
  dialogs::DoneDialogPool();
  ui::InstallServices(std::move(harness_ui));
}

// The sample setup (examples/sample) as a user meets it: every page has the size of the others and
// a Cancel button, the progress page stays up while real work runs, and a finish page ends it.
// With ZELT_SCREENSHOT_DIR set, every page is saved as a picture.
TEST(QtWizard, TheSampleShowsAWholeWizardOfPagesOfOneSize) {
  testing_support::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  ScriptHarness h;
  h.Silent(false);
  const std::vector<std::string> script = dialogs_test::SampleScript();
  dialogs_test::PreloadPages(h, dialogs_test::SamplePages(), script);

  auto user_owned = std::make_unique<QtUser>();
  QtUser& user = *user_owned;
  auto harness_ui = ui::InstallServices(std::move(user_owned));
  auto runtime = dialogs::InstallDialogRuntime();

  std::map<std::string, std::pair<int, int>> sizes;
  std::map<std::string, bool> cancels;
  auto next = [&](const char* button) {
    return [&, button](TForm& f) {
      sizes[f.Hint()] = {f.Bounds().width, f.Bounds().height};
      for (const auto& c : f.Components())
        if (c->Tag() == 3 && ui::model::Is<ui::model::TButton>(*c)) cancels[f.Hint()] = true;
      if (f.Hint() == "license.lfm") user.Click(f, "Accept");
      user.Click(f, button);
    };
  };
  user.steps["welcome.lfm"] = {next("NextButton")};
  user.steps["license.lfm"] = {next("Next")};
  user.steps["target.lfm"] = {next("NextButton")};
  user.steps["features.lfm"] = {next("Next")};
  user.steps["progress.lfm"] = {[&](TForm& f) {
    sizes[f.Hint()] = {f.Bounds().width, f.Bounds().height};
    cancels[f.Hint()] = f.FindComponent("Cancel") != nullptr;
  }};
  user.steps["finish.lfm"] = {next("FinishButton")};

  EXPECT_EQ(h.Run(script), 0);

  EXPECT_THAT(user.shown, ::testing::ElementsAre("welcome.lfm", "license.lfm", "target.lfm",
                                                 "features.lfm", "progress.lfm", "finish.lfm"));
  for (const std::string& page : user.shown) {
    EXPECT_EQ(sizes[page], std::make_pair(520, 360)) << page;
    EXPECT_TRUE(cancels[page]) << page;
  }
  EXPECT_EQ(h.Var("ACCEPTED"), "TRUE");
  EXPECT_EQ(h.Var("RESULT"), "NEXT");
  EXPECT_NE(h.Var("HELPINDEXSIZE"), "0");  // the progress page's work ran

  runtime.reset();
  dialogs::DoneDialogPool();
  ui::InstallServices(std::move(harness_ui));
}

}  // namespace
