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
#include "qt_user.h"
#include "support/scoped_env.h"
#include "ui/event_loop.h"
#include "ui/model/standard_classes.h"
#include "ui/qt/qt_form_mirror.h"
#include "ui/qt/qt_ui.h"
#include "wizard_pages.h"

namespace {

using dialogs_test::QtUser;
using testing_support::ScriptHarness;
using ui::model::TForm;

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

}  // namespace
