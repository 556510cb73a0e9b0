// What a user does to a mirrored form (keys, resizing) and what the model makes of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "ui/lfm/form_reader.h"
#include "ui/model/component.h"
#include "ui/qt/qt_form_mirror.h"
#include "ui/qt/qt_ui.h"

namespace ui::qt {
namespace {

using namespace model;

// Fixture for tests that drive a mirrored form through its Qt window under the offscreen platform.
// Each test installs its own QtUi as the services, and the destructor puts the previous ones back.
class QtFormKeys : public ::testing::Test {
 protected:
  // The environment variable is set in the initializer list, so the offscreen platform is chosen
  // before the body makes the QtUi.
  QtFormKeys() : platform_("QT_QPA_PLATFORM", "offscreen") {
    auto qt = std::make_unique<QtUi>();
    // The raw pointer is taken before ownership moves into InstallServices. It stays usable until
    // the destructor installs the previous services again.
    qt_ = qt.get();
    previous_ = InstallServices(std::move(qt));
  }
  ~QtFormKeys() override {
    // The form must go first. The next line discards the returned QtUi, which destroys it, so the
    // mirrored window has to be gone before that.
    form_.reset();  // its window goes with it
    InstallServices(std::move(previous_));
  }

  // Reads and shows `text`, active, as the user finds it.
  void Show(const std::string& text) {
    lfm::FormReadOptions options;
    options.file_name = "keys.lfm";
    form_ = lfm::ReadForm(text, options);
    qt_->MirrorForm(*form_);
    mirror_ = qt_->MirrorOf(form_->Id());
    mirror_->Window()->show();
    mirror_->Window()->activateWindow();
    // An ASSERT in a void helper only returns from Show. The calling test goes on running after a
    // failure here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mirror_->Window()));
  }
  // The name must belong to a Control on the form, because the result of FindComponent is
  // dereferenced and cast without a check.
  Control& Named(const char* name) { return static_cast<Control&>(*form_->FindComponent(name)); }
  QWidget* Widget(const char* name) { return mirror_->WidgetOf(Named(name)); }

  testing_support::ScopedEnv platform_;
  QtUi* qt_ = nullptr;
  std::unique_ptr<UiServices> previous_;
  std::unique_ptr<TForm> form_;
  QtFormMirror* mirror_ = nullptr;
};

// Three choices on a panel (one of them disabled), one more on the form itself, and a button.
constexpr const char* kChoices = R"(object Choices: TForm
  Width = 320
  Height = 200
  Caption = 'Choices'
  object Panel: TPanel
    Left = 0
    Top = 0
    Width = 200
    Height = 140
    object Install: TRadioButton
      Left = 8
      Top = 8
      Width = 150
      Height = 22
      Caption = '&Install'
      Checked = True
      TabOrder = 0
    end
    object Remove: TRadioButton
      Left = 8
      Top = 88
      Width = 150
      Height = 22
      Caption = 'R&emove'
      TabOrder = 3
    end
    object Repair: TRadioButton
      Left = 8
      Top = 34
      Width = 150
      Height = 22
      Caption = '&Repair'
      TabOrder = 1
    end
    object Modify: TRadioButton
      Left = 8
      Top = 60
      Width = 150
      Height = 22
      Caption = '&Modify'
      Enabled = False
      TabOrder = 2
    end
  end
  object Elsewhere: TRadioButton
    Left = 210
    Top = 8
    Width = 100
    Height = 22
    Caption = 'Else&where'
    Checked = True
  end
  object Next: TButton
    Left = 210
    Top = 150
    Width = 90
    Height = 28
    Caption = '&Next'
  end
end
)";

// The tab orders are Install 0, Repair 1, Modify 2 and Remove 3, and Modify is disabled. From
// Install, Down gives Repair, Right skips Modify to Remove, and Down wraps to Install. Up then
// wraps to Remove, and Left skips Modify to Repair.
TEST_F(QtFormKeys, ArrowKeysChooseWithinTheRadioButtonsOfOneParent) {
  Show(kChoices);
  std::vector<std::string> clicks;
  // Each handler records its sender's name, so the clicks list shows which radio button each arrow
  // press chose, in order.
  for (const char* name : {"Install", "Repair", "Modify", "Remove", "Elsewhere"})
    Named(name).SetHandler("OnClick", name, [&clicks](Component& sender, const EventArgs&) {
      clicks.push_back(sender.Name());
    });
  // Focus starts on Install, which the file marks Checked.
  Widget("Install")->setFocus();
  // Joins the checked names in this fixed order. For example, Repair and Elsewhere together give
  // "Repair,Elsewhere".
  auto chosen = [&] {
    std::string names;
    for (const char* name : {"Install", "Repair", "Modify", "Remove", "Elsewhere"})
      if (Named(name).GetBool("Checked")) names += std::string(names.empty() ? "" : ",") + name;
    return names;
  };
  struct Press {
    Qt::Key key;
    const char* focused;
    const char* chosen;
  };
  // In tab order, past the disabled one, round at both ends; the other parent's choice stays.
  for (const Press& press : std::vector<Press>{{Qt::Key_Down, "Repair", "Repair,Elsewhere"},
                                               {Qt::Key_Right, "Remove", "Remove,Elsewhere"},
                                               {Qt::Key_Down, "Install", "Install,Elsewhere"},
                                               {Qt::Key_Up, "Remove", "Remove,Elsewhere"},
                                               {Qt::Key_Left, "Repair", "Repair,Elsewhere"}}) {
    // The key goes to whichever widget holds focus now, so each press starts where the previous
    // one left off.
    QTest::keyClick(QApplication::focusWidget(), press.key);
    EXPECT_EQ(QApplication::focusWidget(), Widget(press.focused)) << press.focused;
    EXPECT_EQ(chosen(), press.chosen);
    EXPECT_EQ(Widget(press.focused)->property("checked").toBool(), true) << press.focused;
  }
  EXPECT_EQ(clicks, (std::vector<std::string>{"Repair", "Remove", "Install", "Remove", "Repair"}));
  // Choosing within the panel clears the widget of the choice that was checked at the start.
  EXPECT_FALSE(Widget("Install")->property("checked").toBool());

  // Alone on its parent, a radio button keeps the choice and the focus.
  Widget("Elsewhere")->setFocus();
  // Elsewhere is the only radio button directly on the form. Down therefore moves neither focus
  // nor choice, and the panel keeps Repair.
  QTest::keyClick(Widget("Elsewhere"), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), Widget("Elsewhere"));
  EXPECT_EQ(chosen(), "Repair,Elsewhere");
}

// A sizeable form resizes and its anchored controls follow; a dialog border keeps its size.
TEST_F(QtFormKeys, ASizeableFormResizesAndItsAnchoredControlsFollow) {
  const std::string form = R"(object Sources: TForm
  ClientWidth = 420
  ClientHeight = 440
  BorderStyle = bsSizeable
  Caption = 'Sources'
  object Tree: TPanel
    Left = 10
    Top = 10
    Width = 400
    Height = 300
    Anchors = [akTop, akLeft, akRight, akBottom]
    object Inner: TPanel
      Left = 300
      Top = 5
      Width = 90
      Height = 20
      Anchors = [akTop, akRight]
    end
  end
  object Ok: TButton
    Left = 330
    Top = 400
    Width = 80
    Height = 28
    Anchors = [akRight, akBottom]
    Caption = 'OK'
  end
  object Note: TLabel
    Left = 10
    Top = 320
    Width = 100
    Height = 20
    AutoSize = False
    Caption = 'stays'
  end
end
)";
  Show(form);
  // This grows the client area by 100 wide (420 to 520) and 60 high (440 to 500).
  mirror_->Window()->resize(520, 500);  // as the user drags the corner
  // Lets the resize reach the mirror before the model is read.
  QApplication::processEvents();
  EXPECT_EQ(form_->GetInt("ClientWidth"), 520);
  EXPECT_EQ(form_->GetInt("ClientHeight"), 500);
  struct Expected {
    const char* name;
    Rect bounds;
  };
  // Tree is anchored on all sides, so it grows to 500 by 360. Inner is anchored top-right inside
  // Tree, so it moves right by Tree's 100: 300 becomes 400. Ok follows the right and bottom edges:
  // 330 becomes 430 and 400 becomes 460. Note sets no anchors and stays where it was.
  for (const Expected& e : std::vector<Expected>{{"Tree", {10, 10, 500, 360}},
                                                 {"Inner", {400, 5, 90, 20}},
                                                 {"Ok", {430, 460, 80, 28}},
                                                 {"Note", {10, 320, 100, 20}}}) {
    EXPECT_EQ(Named(e.name).Bounds(), e.bounds) << e.name;
    // Widget geometry is relative to the parent widget, which is why Inner's 400 is measured
    // inside Tree.
    const QRect shown = Widget(e.name)->geometry();
    EXPECT_EQ(shown, QRect(e.bounds.left, e.bounds.top, e.bounds.width, e.bounds.height)) << e.name;
  }

  // The border style changes after the window is shown. The resize that follows must be refused,
  // leaving the window and the model's ClientWidth at 520 by 500.
  form_->Set("BorderStyle", "bsDialog");
  mirror_->Window()->resize(300, 300);
  QApplication::processEvents();
  EXPECT_EQ(mirror_->Window()->size(), QSize(520, 500));
  EXPECT_EQ(form_->GetInt("ClientWidth"), 520);
}

}  // namespace
}  // namespace ui::qt
