/*
 * Checks, through the Qt dialog fixture, what happens when a dialog is displayed again after a
 * modeless display. The test reloads the shared folder page, displays it, and edits it as a user
 * would. It then verifies that the next display destroys the old window and builds a new one with
 * the same text, tick, window effect, geometry and title. The second test checks that only a
 * NO_ERASE compiler variable whose value is TRUE, in any letter case, turns off the window's own
 * background painting.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "dialogs/dialog_binding.h"
#include "engine/engine_globals.h"
#include "engine/variables/variable_store.h"
#include "qt_dialog_fixture.h"
#include "ui/form_helpers.h"
#include "ui/qt/qt_window_effect.h"
#include "ui/qt/qt_windows.h"

namespace dialogs_test {
namespace {

// Folder's Hint names TARGETDIR, and Next carries Tag 1 at (200, 250, 80, 28), the geometry the
// first test expects Next to keep in the new window.
constexpr const char* kFolderPage =
    "  object Folder: TEdit\n    Left = 12\n    Top = 20\n    Width = 280\n    Height = 24\n"
    "    Hint = 'TARGETDIR'\n  end\n"
    "  object Agree: TCheckBox\n    Left = 12\n    Top = 60\n    Width = 200\n    Height = 20\n"
    "    Caption = 'Accept'\n  end\n"
    "  object Next: TButton\n    Left = 200\n    Top = 250\n    Width = 80\n    Height = 28\n"
    "    Caption = '&Next >'\n    Tag = 1\n  end\n";

using QtWindowRecreate = QtDialog;

// The window of a modeless display is replaced by the next display; what the user did in the
// old one (typed text, a tick, the backdrop) is all there in the new one.
TEST_F(QtWindowRecreate, ADisplayAfterAModelessOneGetsAFreshWindowWithTheSameContents) {
  engine::DefineVariable("TARGETDIR", "/opt/acme", "t");
  auto& form = Load("0", "folder", kFolderPage);
  dialogs::PrepareDialog("0");
  std::string custom;
  // This first display is the modeless one whose window the display inside ShowAndDo replaces.
  dialogs::ShowPoolDialog("0", custom, false, false);
  // A QPointer turns null when its widget is deleted, which lets the test tell a destroyed window
  // from a hidden one.
  QPointer<QWidget> old_window = Widget(form, "Next")->window();
  auto* edit = static_cast<QLineEdit*>(Widget(form, "Folder"));
  edit->selectAll();
  QTest::keyClicks(edit, "/srv/app");
  QTest::mouseClick(Widget(form, "Agree"), Qt::LeftButton, {}, QPoint(6, 10));
  // The effect is put on the old window so that the new window can only have one if it was carried
  // over.
  ui::ApplyWindowEffect(form.Handle());
  const QRect old_geometry = old_window->geometry();
  const QString old_title = old_window->windowTitle();

  QWidget* new_window = nullptr;
  QString typed;
  bool ticked = false, has_effect = false;
  QRect next_geometry;
  // ShowAndDo runs the lambda while the new display waits; the lambda only copies what it sees
  // into locals for the checks below and then clicks Next to end the display, whose result must be
  // 6.
  EXPECT_EQ(ShowAndDo(
                "0",
                [&] {
                  new_window = Widget(form, "Next")->window();
                  typed = static_cast<QLineEdit*>(Widget(form, "Folder"))->text();
                  ticked = static_cast<QCheckBox*>(Widget(form, "Agree"))->isChecked();
                  has_effect = ui::qt::WindowEffectOf(*new_window) != nullptr;
                  next_geometry = Widget(form, "Next")->geometry();
                  EXPECT_TRUE(new_window->isVisible());
                  EXPECT_EQ(new_window->geometry(), old_geometry);
                  EXPECT_EQ(new_window->windowTitle(), old_title);
                  QTest::mouseClick(Widget(form, "Next"), Qt::LeftButton);
                },
                custom),
            6);
  EXPECT_TRUE(old_window.isNull());  // destroyed, not merely hidden
  EXPECT_EQ(ui::qt::FindWindow(form.Handle()), new_window);
  EXPECT_EQ(typed.toStdString(), "/srv/app");
  EXPECT_TRUE(ticked);
  EXPECT_TRUE(has_effect);
  EXPECT_EQ(next_geometry, QRect(200, 250, 80, 28));
}

// "#NO_ERASE#" TRUE in any case keeps the window from painting a background of its own.
TEST_F(QtWindowRecreate, NoEraseBuildsLeaveTheBackgroundUnpainted) {
  // Each case pairs a compiler-variable list, name then value, with whether the window should
  // still paint its own background; an empty list means the variable is unset.
  struct Case {
    std::vector<std::string> compiler_variables;
    bool erases;
  } cases[] = {
      {{"NO_ERASE", "TRUE"}, false},
      {{"no_erase", "true"}, false},
      {{"NO_ERASE", "FALSE"}, true},
      {{"NO_ERASE", "1"}, true},
      {{}, true},
  };
  int page = 0;
  for (const Case& c : cases) {
    engine::Globals().database.compilerVariables = c.compiler_variables;
    // Every case loads under a fresh key and page name, so no window from an earlier case is
    // reused.
    std::string key = std::to_string(page++);
    auto& form = Load(key, "page" + key, kFolderPage);
    std::string custom;
    dialogs::ShowPoolDialog(key, custom, false, false);
    QWidget* window = qt_->MirrorOf(form.Handle())->Window();
    // Failures name the case by its value, or "unset" for the empty list.
    SCOPED_TRACE(c.compiler_variables.empty() ? "unset" : c.compiler_variables[1]);
    EXPECT_EQ(window->testAttribute(Qt::WA_NoSystemBackground), !c.erases);
    EXPECT_EQ(window->testAttribute(Qt::WA_OpaquePaintEvent), !c.erases);
    // autoFillBackground is checked only when erasing is off.
    if (!c.erases) {
      EXPECT_FALSE(window->autoFillBackground());
    }
  }
}

}  // namespace
}  // namespace dialogs_test
