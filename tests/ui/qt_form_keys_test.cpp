// Keys as a user presses them in a mirrored form: what they choose in the model.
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

class QtFormKeys : public ::testing::Test {
 protected:
  QtFormKeys() : platform_("QT_QPA_PLATFORM", "offscreen") {
    auto qt = std::make_unique<QtUi>();
    qt_ = qt.get();
    previous_ = InstallServices(std::move(qt));
  }
  ~QtFormKeys() override {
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(mirror_->Window()));
  }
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

TEST_F(QtFormKeys, ArrowKeysChooseWithinTheRadioButtonsOfOneParent) {
  Show(kChoices);
  std::vector<std::string> clicks;
  for (const char* name : {"Install", "Repair", "Modify", "Remove", "Elsewhere"})
    Named(name).SetHandler("OnClick", name, [&clicks](Component& sender, const EventArgs&) {
      clicks.push_back(sender.Name());
    });
  Widget("Install")->setFocus();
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
    QTest::keyClick(QApplication::focusWidget(), press.key);
    EXPECT_EQ(QApplication::focusWidget(), Widget(press.focused)) << press.focused;
    EXPECT_EQ(chosen(), press.chosen);
    EXPECT_EQ(Widget(press.focused)->property("checked").toBool(), true) << press.focused;
  }
  EXPECT_EQ(clicks, (std::vector<std::string>{"Repair", "Remove", "Install", "Remove", "Repair"}));
  EXPECT_FALSE(Widget("Install")->property("checked").toBool());

  // Alone on its parent, a radio button keeps the choice and the focus.
  Widget("Elsewhere")->setFocus();
  QTest::keyClick(Widget("Elsewhere"), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), Widget("Elsewhere"));
  EXPECT_EQ(chosen(), "Repair,Elsewhere");
}

}  // namespace
}  // namespace ui::qt
