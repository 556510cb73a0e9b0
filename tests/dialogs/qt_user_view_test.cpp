// What a user does to a wizard page stays as the user made it, and pages behave as dialogs:
// real Qt windows on the offscreen platform, driven by simulated keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "dialogs/dialog_binding.h"
#include "dialogs/dialog_pool.h"
#include "dialogs/runtime_host.h"
#include "dialogs/small_forms.h"
#include "engine/script_harness.h"
#include "engine/variables/variable_store.h"
#include "qt_dialog_fixture.h"
#include "qt_user.h"
#include "support/scoped_env.h"
#include "utils/errors.h"
#include "wizard_pages.h"

namespace dialogs_test {
namespace {

std::string Button(const std::string& name, int left, int tag, const std::string& extra = "") {
  return "  object " + name + ": TButton\n    Left = " + std::to_string(left) +
         "\n    Top = 250\n    Width = 80\n    Height = 28\n    Caption = '" + name +
         "'\n    Tag = " + std::to_string(tag) + "\n" + extra + "  end\n";
}

// Collapse "Program", then open the menu on the box of "Samples" and choose "Will be
// installed": Samples is installed and Program stays collapsed (the tree once re-expanded
// under the pointer and the menu acted on "Manuals").
TEST(QtFeaturesPage, TheNodeClickedAfterACollapseIsTheOneInstalled) {
  testing_support::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  const std::vector<std::string> script = {
      "Define Component\tProgram\tTRUE\tThe program itself",
      "Define Component\tProgram\\Manuals\tFALSE\tThe manuals",
      "Define Component\tSamples\tFALSE\tExample projects",
      "Display Dialog\tfeatures\tR\tTRUE\t\t\t",
      "Get Component State\tProgram\\Manuals\tMANUALS",
      "Get Component State\tSamples\tSAMPLES",
  };
  testing_support::ScriptHarness h;
  h.Silent(false);
  PreloadPages(h, WizardPages(), script);
  auto user_owned = std::make_unique<QtUser>();
  QtUser& user = *user_owned;
  auto harness_ui = ui::InstallServices(std::move(user_owned));
  auto runtime = dialogs::InstallDialogRuntime();

  bool stayed_collapsed = false;
  user.steps["features.lfm"] = {[&](TForm& f) {
    auto* tree = static_cast<QTreeWidget*>(user.Widget(f, "Tree"));
    QTreeWidgetItem* program = tree->topLevelItem(0);
    ASSERT_TRUE(program->isExpanded());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Left);  // collapses the current node, Program
    ASSERT_FALSE(program->isExpanded());
    QRect row = tree->visualItemRect(tree->topLevelItem(1));
    user.menu_choice = 0;  // will be installed
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 8, row.center().y()));
    EXPECT_EQ(user.menus_shown, 1);
    stayed_collapsed = !tree->topLevelItem(0)->isExpanded();
    // The menu key opens the menu at the current node (Samples), not in the tree's middle.
    QTest::keyClick(tree, Qt::Key_Menu);
    EXPECT_EQ(user.menus_shown, 2);
    QPoint node = tree->viewport()->mapToGlobal(row.bottomLeft());
    EXPECT_NEAR(user.last_menu_place.y(), node.y(), 3);
    EXPECT_GT(user.last_menu_place.x(), node.x());
    EXPECT_LT(user.last_menu_place.x(), tree->mapToGlobal(QPoint(tree->width(), 0)).x());
    user.Click(f, "Next");
  }};

  EXPECT_EQ(h.Run(script), 0);
  EXPECT_TRUE(stayed_collapsed);
  EXPECT_EQ(h.Var("SAMPLES"), "TRUE");
  EXPECT_EQ(h.Var("MANUALS"), "FALSE");

  runtime.reset();
  dialogs::DoneDialogPool();
  ui::InstallServices(std::move(harness_ui));
}

// Typing into the middle of a bound text keeps the cursor where the user put it.
TEST_F(QtDialog, TypingInAnEditableComboAndAMemoLandsWhereTheCursorIs) {
  engine::DefineVariable("COLOUR", "Green", "t");
  engine::DefineVariable("NOTE", "Hello", "t");
  auto& form = Load("0", "typing",
                    "  object Colour: TComboBox\n    Left = 10\n    Top = 10\n    Width = 200\n"
                    "    Height = 24\n    Hint = 'COLOUR'\n"
                    "    Items.Strings = (\n      'Red'\n      'Green'\n    )\n  end\n"
                    "  object Note: TMemo\n    Left = 10\n    Top = 50\n    Width = 200\n"
                    "    Height = 120\n    Hint = 'NOTE'\n  end\n" +
                        Button("Next", 10, 1));
  dialogs::PrepareDialog("0");
  std::string custom;
  QString combo_text, memo_text;
  ShowAndDo(
      "0",
      [&] {
        auto* combo = static_cast<QComboBox*>(Widget(form, "Colour"));
        combo->lineEdit()->setFocus();
        combo->lineEdit()->setCursorPosition(0);
        QTest::keyClicks(combo->lineEdit(), "ab");
        combo_text = combo->currentText();
        auto* memo = static_cast<QPlainTextEdit*>(Widget(form, "Note"));
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "x");
        memo_text = memo->toPlainText();
        QTest::mouseClick(Widget(form, "Next"), Qt::LeftButton);
      },
      custom);
  EXPECT_EQ(combo_text.toStdString(), "abGreen");
  EXPECT_EQ(engine::GetVariable("COLOUR"), "abGreen");
  EXPECT_EQ(memo_text.toStdString(), "Hello\n\nx");
  EXPECT_EQ(engine::GetVariable("NOTE"), "Hello$NEWLINE$$NEWLINE$x");
}

// The next page of the same size opens where the user left the last one; one of another size
// opens in the middle of the screen.
TEST_F(QtDialog, AMovedWindowIsWhereTheNextPageOfItsSizeOpens) {
  Load("0", "first", Button("Next", 10, 1));
  Load("1", "second", Button("Next", 10, 1));
  WriteDialog("third", Button("Next", 10, 1), "", 500, 300);
  dialogs::LoadPoolDialog("2", (support_ / "third.lfm"));
  std::string custom;
  auto move_and_next = [&](const std::string& key) {
    return [this, key] {
      auto& form = *dialogs::GetPoolDialog(key);
      Widget(form, "Next")->window()->move(123, 145);
      QApplication::processEvents();  // the user takes a moment before the next click
      QTest::mouseClick(Widget(form, "Next"), Qt::LeftButton);
    };
  };
  for (const char* key : {"0", "1", "2"}) dialogs::PrepareDialog(key);
  ASSERT_EQ(ShowAndDo("0", move_and_next("0"), custom), 6);
  QPoint second_place, third_place;
  ShowAndDo(
      "1",
      [&] {
        second_place = Widget(*dialogs::GetPoolDialog("1"), "Next")->window()->pos();
        QTest::mouseClick(Widget(*dialogs::GetPoolDialog("1"), "Next"), Qt::LeftButton);
      },
      custom);
  EXPECT_EQ(second_place, QPoint(123, 145));
  ShowAndDo(
      "2",
      [&] {
        third_place = Widget(*dialogs::GetPoolDialog("2"), "Next")->window()->pos();
        QTest::mouseClick(Widget(*dialogs::GetPoolDialog("2"), "Next"), Qt::LeftButton);
      },
      custom);
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_NEAR(third_place.x(), (screen.width() - 500) / 2, 10);
}

// Return presses the Default button from any control that does not take Return itself, Escape
// the Cancel button; a memo keeps its Return as a new line.
TEST_F(QtDialog, ReturnAndEscapePressTheDefaultAndCancelButtons) {
  auto& form =
      Load("0", "keys",
           "  object Name: TEdit\n    Left = 10\n    Top = 10\n    Width = 200\n    Height = 24\n"
           "  end\n"
           "  object Agree: TCheckBox\n    Left = 10\n    Top = 40\n    Width = 200\n"
           "    Height = 20\n    Caption = 'Agree'\n  end\n"
           "  object Note: TMemo\n    Left = 10\n    Top = 70\n    Width = 200\n"
           "    Height = 100\n    Hint = 'NOTE'\n  end\n" +
               Button("Next", 10, 1, "    Default = True\n") +
               Button("Stop", 100, 5, "    Cancel = True\n") + Button("Other", 190, 5));
  dialogs::PrepareDialog("0");
  struct Case {
    const char* focus;
    Qt::Key key;
    std::int64_t answer;
  } cases[] = {
      {"Name", Qt::Key_Return, 6},  {"Agree", Qt::Key_Enter, 6},  {"Name", Qt::Key_Escape, 8},
      {"Agree", Qt::Key_Escape, 8}, {"Other", Qt::Key_Return, 8},  // a focused button takes it
  };
  for (const Case& c : cases) {
    std::string custom;
    EXPECT_EQ(ShowAndDo(
                  "0",
                  [&] {
                    Widget(form, c.focus)->setFocus();
                    QTest::keyClick(Widget(form, c.focus), c.key);
                  },
                  custom),
              c.answer)
        << c.focus << " " << c.key;
  }
  std::string custom;
  QString memo_text;
  EXPECT_EQ(ShowAndDo(
                "0",
                [&] {
                  auto* memo = static_cast<QPlainTextEdit*>(Widget(form, "Note"));
                  memo->setFocus();
                  QTest::keyClicks(memo, "a");
                  QTest::keyClick(memo, Qt::Key_Return);
                  memo_text = memo->toPlainText();
                  QTest::keyClick(memo, Qt::Key_Escape);
                },
                custom),
            8);
  EXPECT_EQ(custom, "Stop");
  EXPECT_EQ(memo_text.toStdString(), "a\n");
}

// Return in the cancel question answers its default button, No: the setup goes on (Yes was
// the default once, so Return cancelled the setup).
TEST_F(QtDialog, ReturnInTheCancelQuestionKeepsTheSetupGoing) {
  auto& form = Load("0", "cancel", Button("Abort", 10, 3) + Button("Next", 100, 1));
  dialogs::PrepareDialog("0");
  std::string custom;
  EXPECT_EQ(ShowAndDo(
                "0",
                [&] {
                  ui::MainLoop().Post([] {
                    QWidget* box = QApplication::activeModalWidget();
                    if (!box) return;
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(box, &enter);
                  });
                  QTest::mouseClick(Widget(form, "Abort"), Qt::LeftButton);
                  QTest::mouseClick(Widget(form, "Next"), Qt::LeftButton);
                },
                custom),
            6);
  EXPECT_EQ(engine::GetVariable("PELK_IsCancelled"), "FALSE");
}

// The first focus is the form's ActiveControl and Tab walks the controls by TabOrder; a
// dialog border has no minimise or maximise button.
TEST_F(QtDialog, FocusFollowsActiveControlAndTabOrderOnADialogBorder) {
  auto edit = [](const char* name, int top, int order) {
    return std::string("  object ") + name +
           ": TEdit\n    Left = 10\n    Top = " + std::to_string(top) +
           "\n    Width = 200\n    Height = 24\n    TabOrder = " + std::to_string(order) +
           "\n  end\n";
  };
  auto& form = Load("0", "order",
                    "  ActiveControl = Middle\n  BorderStyle = bsDialog\n" + edit("Top", 10, 2) +
                        edit("Middle", 40, 0) + edit("Bottom", 70, 1) +
                        Button("Next", 10, 1, "    TabOrder = 3\n"));
  dialogs::PrepareDialog("0");
  std::string custom;
  std::vector<QWidget*> focus;
  ShowAndDo(
      "0",
      [&] {
        QWidget* window = Widget(form, "Top")->window();
        focus.push_back(window->focusWidget());
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        focus.push_back(window->focusWidget());
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        focus.push_back(window->focusWidget());
        QTest::mouseClick(Widget(form, "Next"), Qt::LeftButton);
      },
      custom);
  EXPECT_EQ(focus, (std::vector<QWidget*>{Widget(form, "Middle"), Widget(form, "Bottom"),
                                          Widget(form, "Top")}));
  Qt::WindowFlags flags = Widget(form, "Top")->window()->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

// A small form opens in the middle of the screen, and closing it with its close box answers
// Cancel (it used to vanish while the run waited for ever).
TEST_F(QtDialog, ASmallFormIsCentredAndItsCloseBoxAnswersCancel) {
  dialogs::FolderBrowseForm browse;
  QRect place;
  ui::MainLoop().Post([&] {
    QWidget* window = qt_->MirrorOf(browse.Form().Id())->Window();
    place = window->geometry();
    window->close();
  });
  EXPECT_EQ(browse.ShowModal(), 2);
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_NEAR(place.center().x(), screen.center().x(), 2);
  EXPECT_NEAR(place.center().y(), screen.center().y(), 2);
}

// An error raised by a handler while Qt delivers a click reaches the display's caller (the
// interpreter reports it) instead of unwinding through Qt.
TEST_F(QtDialog, AnErrorInAHandlerEndsTheDisplayWithThatError) {
  auto& form = Load("0", "boom",
                    "  object Agree: TCheckBox\n    Left = 10\n    Top = 40\n    Width = 200\n"
                    "    Height = 20\n    Caption = 'Agree'\n  end\n" +
                        Button("Next", 10, 1));
  dialogs::PrepareDialog("0");
  Control(form, "Agree").SetHandler("OnClick", "Boom", [](auto&, auto&) {
    throw utils::RuntimeError("handler failed");
  });
  std::string custom;
  try {
    ShowAndDo(
        "0", [&] { QTest::mouseClick(Widget(form, "Agree"), Qt::LeftButton, {}, QPoint(6, 10)); },
        custom);
    ADD_FAILURE() << "the display ended without the error";
  } catch (const utils::RuntimeError& error) {
    EXPECT_STREQ(error.what(), "handler failed");
  }
}

// Captions are text: markup in a label is shown as written.
TEST_F(QtDialog, LabelCaptionsArePlainText) {
  auto& form = Load("0", "plain",
                    "  object Text: TLabel\n    Left = 10\n    Top = 10\n    Width = 300\n"
                    "    Height = 20\n    Caption = '<b>bold</b> & more'\n"
                    "    ShowAccelChar = False\n  end\n");
  std::string custom;
  dialogs::ShowPoolDialog("0", custom, false, false);
  auto* label = static_cast<QLabel*>(Widget(form, "Text"));
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text().toStdString(), "<b>bold</b> & more");
}

}  // namespace
}  // namespace dialogs_test
