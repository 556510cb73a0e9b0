/*
 * Drives pool dialogs as real Qt windows on the offscreen platform through the QtDialog fixture:
 * each test loads a form from LFM text, shows it through the pool and acts on the Qt widgets that
 * the form's mirror made for its controls. Modal displays get their input from tasks posted to the
 * main loop, which run inside the modal wait and end it by pressing a button. The checks cover
 * answer codes, the window's look, bound variables written back from typing and ticking, model
 * changes reaching widgets, tab pages and shortened file labels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "dialogs/dialog_binding.h"
#include "engine/variables/variable_store.h"
#include "qt_dialog_fixture.h"
#include "support/scoped_env.h"
#include "ui/event_loop.h"
#include "ui/lfm/form_reader.h"
#include "ui/qt/qt_form_mirror.h"
#include "ui/qt/qt_ui.h"

namespace dialogs_test {
namespace {

// All controls sit at the top level of the form body. Hint names the variable an edit or check box
// is bound to. Each button's Tag decides the answer the test expects: 1 gives 6, 2 gives 7, 5
// gives 8 with the control's Name in custom, and 3 asks the cancel question first.
constexpr const char* kPage =
    "  object Intro: TLabel\n    Left = 10\n    Top = 10\n    Width = 300\n    Height = 20\n"
    "    Caption = 'Install into $TARGETDIR$'\n  end\n"
    "  object Folder: TEdit\n    Left = 10\n    Top = 40\n    Width = 300\n    Height = 24\n"
    "    Hint = 'TARGETDIR'\n  end\n"
    "  object Agree: TCheckBox\n    Left = 10\n    Top = 70\n    Width = 200\n    Height = 20\n"
    "    Hint = 'AGREE'\n    Caption = 'I agree'\n  end\n"
    "  object Back: TButton\n    Left = 10\n    Top = 250\n    Width = 80\n    Height = 28\n"
    "    Caption = '< &Back'\n    Tag = 2\n  end\n"
    "  object Next: TButton\n    Left = 100\n    Top = 250\n    Width = 80\n    Height = 28\n"
    "    Caption = '&Next >'\n    Tag = 1\n  end\n"
    "  object Abort: TButton\n    Left = 190\n    Top = 250\n    Width = 80\n    Height = 28\n"
    "    Caption = 'Cancel'\n    Tag = 3\n  end\n"
    "  object Extra: TButton\n    Left = 280\n    Top = 250\n    Width = 80\n    Height = 28\n"
    "    Caption = 'More'\n    Tag = 5\n  end\n";

TEST_F(QtDialog, MouseAndKeysEndTheDisplayWithEachAnswer) {
  engine::DefineVariable("TARGETDIR", "/opt/acme", "t");
  engine::DefineVariable("AGREE", "FALSE", "t");
  auto& form = Load("0", "welcome", kPage);
  dialogs::PrepareDialog("0");
  // Returns a task rather than clicking now, so the click runs later, inside the modal wait that
  // ShowAndDo starts.
  auto click = [&](const char* name) {
    return [this, &form, name] { QTest::mouseClick(Widget(form, name), Qt::LeftButton); };
  };
  std::string custom;
  EXPECT_EQ(ShowAndDo("0", click("Next"), custom), 6);
  ASSERT_NE(Widget(form, "Next"), nullptr);
  // The window is looked up after the display has ended. It is still expected to be visible and
  // titled with the form's Caption.
  QWidget* window = Widget(form, "Next")->window();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle().toStdString(), form.Form().Get("Caption"));
  // The edit was filled from TARGETDIR through its Hint binding before the click.
  EXPECT_EQ(static_cast<QLineEdit*>(Widget(form, "Folder"))->text().toStdString(), "/opt/acme");

  EXPECT_EQ(ShowAndDo("0", click("Back"), custom), 7);
  EXPECT_EQ(ShowAndDo("0", click("Extra"), custom), 8);
  EXPECT_EQ(custom, "Extra");  // the Name of the control, not its caption
  EXPECT_EQ(ShowAndDo(
                "0",
                [&] {
                  // Right arrow on the focused Next button is expected to end the display as a
                  // click would, with 6.
                  Widget(form, "Next")->setFocus();
                  QTest::keyClick(Widget(form, "Next"), Qt::Key_Right);
                },
                custom),
            6);
  // Typing and ticking reach the bound variables through the model's events.
  EXPECT_EQ(ShowAndDo(
                "0",
                [&] {
                  auto* edit = static_cast<QLineEdit*>(Widget(form, "Folder"));
                  // Selecting everything first makes the typed text replace /opt/acme rather than
                  // join it.
                  edit->selectAll();
                  QTest::keyClicks(edit, "/srv/x");
                  // The click at (6, 10) lands on the box at the check box's left end, which turns
                  // AGREE from FALSE to TRUE.
                  QTest::mouseClick(Widget(form, "Agree"), Qt::LeftButton, {}, QPoint(6, 10));
                  QTest::mouseClick(Widget(form, "Next"), Qt::LeftButton);
                },
                custom),
            6);
  // Both values were written back before Next ended the display.
  EXPECT_EQ(engine::GetVariable("TARGETDIR"), "/srv/x");
  EXPECT_EQ(engine::GetVariable("AGREE"), "TRUE");
  // Cancel asks first; Yes ends the display with 2.
  EXPECT_EQ(ShowAndDo(
                "0",
                [&] {
                  // This task is posted before the Abort click because that click opens the
                  // question's own modal wait and returns only once the question is answered. The
                  // posted task runs inside that wait and finds the question as the active modal
                  // widget.
                  ui::MainLoop().Post([] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (box && box->button(QMessageBox::Yes))
                      box->button(QMessageBox::Yes)->click();
                  });
                  QTest::mouseClick(Widget(form, "Abort"), Qt::LeftButton);
                },
                custom),
            2);
  // Answering Yes also sets this variable.
  EXPECT_EQ(engine::GetVariable("PELK_IsCancelled"), "TRUE");
}

// Model changes reach the widgets; a form freed by the pool takes its window along.
TEST_F(QtDialog, TheWindowFollowsTheModel) {
  auto& form = Load("0", "welcome", kPage);
  std::string custom;
  // The third argument is false, so there is no modal wait: the call returns and the test can
  // change the model while the window is up.
  dialogs::ShowPoolDialog("0", custom, false, false);
  Control(form, "Next").Set("Enabled", "False");
  Control(form, "Intro").Set("Caption", "Changed");
  EXPECT_FALSE(Widget(form, "Next")->isEnabled());
  EXPECT_EQ(static_cast<QLabel*>(Widget(form, "Intro"))->text().toStdString(), "Changed");
  // The widget keeps the geometry given by Next's Left, Top, Width and Height.
  EXPECT_EQ(Widget(form, "Next")->geometry(), QRect(100, 250, 80, 28));
  // The id is kept because the form itself is freed along with the pool below.
  ui::model::FormId id = form.Handle();
  dialogs::HidePoolDialog("temp");
  EXPECT_FALSE(Widget(form, "Next")->window()->isVisible());
  dialogs::DoneDialogPool();
  // Once the pool is done, the backend no longer has a mirror for that id.
  EXPECT_EQ(qt_->MirrorOf(id), nullptr);
}

}  // namespace
}  // namespace dialogs_test

namespace dialogs_test {
namespace {

// Tab sheets become the pages of a tab widget; the page the model names is the one shown, and a
// page the user picks goes back into the model.
TEST_F(QtDialog, TabbedPagesShowTheActivePage) {
  // ActivePage names the second of the two tab sheets, so the tab widget should open on index 1.
  auto& form = Load("0", "tabs",
                    "  object Pages: TPageControl\n    Left = 0\n    Top = 0\n    Width = 400\n"
                    "    Height = 200\n    ActivePage = Second\n"
                    "    object First: TTabSheet\n      Caption = 'One'\n"
                    "      object InFirst: TLabel\n        Caption = 'a'\n      end\n    end\n"
                    "    object Second: TTabSheet\n      Caption = 'Two'\n    end\n  end\n");
  std::string custom;
  dialogs::ShowPoolDialog("0", custom, false, false);
  auto* tabs = qobject_cast<QTabWidget*>(Widget(form, "Pages"));
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0).toStdString(), "One");
  EXPECT_EQ(tabs->currentWidget(), Widget(form, "Second"));
  tabs->setCurrentIndex(0);  // as a click on the first tab does
  // The change of tab is written back into the model as the sheet's Name.
  EXPECT_EQ(Control(form, "Pages").Get("ActivePage"), "First");
}

}  // namespace
}  // namespace dialogs_test

namespace dialogs_test {
namespace {

// A path shortened for a file label fits the label as Qt draws it, in each of its fonts.
TEST_F(QtDialog, FileLabelShortensThePathToFitItsWidthInItsFont) {
  auto form = ui::lfm::ReadForm(
      "object F: TForm\n  Width = 400\n  Height = 100\n"
      "  object Plain: TFileLabel\n    Width = 180\n    Height = 20\n  end\n"
      "  object Bold: TFileLabel\n    Top = 30\n    Width = 180\n    Height = 24\n"
      "    Font.Height = -18\n    Font.Style = [fsBold]\n  end\nend\n",
      {});
  // The form is read straight from LFM text and mirrored by the backend, without the pool or a
  // display.
  qt_->MirrorForm(*form);
  ui::qt::QtFormMirror* mirror = qt_->MirrorOf(form->Id());
  const std::string path = "/Users/someone/Library/Application Support/Acme/Writer/current.doc";
  for (const char* name : {"Plain", "Bold"}) {
    ui::model::Component& label = *form->FindComponent(name);
    // Setting FileName makes the label compute its Caption, which the widget then shows.
    label.Set("FileName", path);
    auto* shown = static_cast<QLabel*>(mirror->WidgetOf(label));
    EXPECT_EQ(shown->text().toStdString(), label.Get("Caption"));
    // The path must lose folders: the shortened caption holds .../ and still ends with the file
    // name.
    EXPECT_NE(label.Get("Caption").find(".../"), std::string::npos) << name;
    EXPECT_TRUE(label.Get("Caption").ends_with("/current.doc")) << name;
    // The width Qt measures for the text in the label's own font must not exceed the label's 180
    // pixels.
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), shown->width()) << name;
  }
  // The larger bold font keeps fewer folders.
  EXPECT_LT(form->FindComponent("Bold")->Get("Caption").size(),
            form->FindComponent("Plain")->Get("Caption").size());
}

}  // namespace
}  // namespace dialogs_test
