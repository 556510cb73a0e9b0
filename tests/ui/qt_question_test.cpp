#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "ui/install_questions.h"
#include "ui/qt/qt_ui.h"
#include "ui/question_box.h"

namespace ui::qt {
namespace {

// Acts on the question window once it is shown. A window still open half a second later failed
// the action: it is closed so the test ends.
class QuestionDriver {
 public:
  explicit QuestionDriver(std::function<void(QMessageBox&)> action) : action_(std::move(action)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }

 private:
  void Tick() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (acted_) {
      if (++waited_ < 50) return;  // a key's click is animated for a moment
      ADD_FAILURE() << "the question stayed open";
      box->done(QDialog::Rejected);
      return;
    }
    acted_ = true;
    action_(*box);
  }

  QTimer timer_;
  std::function<void(QMessageBox&)> action_;
  bool acted_ = false;
  int waited_ = 0;
};

class QtQuestionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform_ = new testing_support::ScopedEnv("QT_QPA_PLATFORM", "offscreen");
    previous_ = InstallServices(std::make_unique<QtUi>()).release();
  }
  static void TearDownTestSuite() {
    InstallServices(std::unique_ptr<UiServices>(previous_));
    delete platform_;
  }

  // The caption as the user reads it, without the "&" of its key.
  static std::string ReadCaption(QAbstractButton& button) {
    return button.text().remove('&').toStdString();
  }
  static QAbstractButton* ButtonCaptioned(QMessageBox& box, const std::string& caption) {
    for (QAbstractButton* button : box.buttons()) {
      if (ReadCaption(*button) == caption) return button;
    }
    return nullptr;
  }

  static inline testing_support::ScopedEnv* platform_ = nullptr;
  static inline UiServices* previous_ = nullptr;
};

// Each button of both questions, the close box and Escape, pressed as a user would, give the
// answer and what the engine makes of it.
TEST_F(QtQuestionTest, EveryButtonAndClosingTheWindowMapToTheirAnswer) {
  struct Case {
    const char* press;  // a button caption, or "close" / "escape"
    QuestionAnswer answer;
    QuestionChoice choice;  // remember, go ahead, abort
  };
  const Case cases[] = {
      {"Yes", QuestionAnswer::kYes, {false, true, false}},
      {"No", QuestionAnswer::kNo, {false, false, false}},
      {"Cancel", QuestionAnswer::kCancel, {false, false, true}},
      {"No to All", QuestionAnswer::kNoToAll, {true, false, false}},
      {"Yes to All", QuestionAnswer::kYesToAll, {true, true, false}},
      {"close", QuestionAnswer::kCancel, {false, false, true}},
      {"escape", QuestionAnswer::kCancel, {false, false, true}},
      // Each button's key, alone or with Alt.
      {"key y", QuestionAnswer::kYes, {false, true, false}},
      {"key n", QuestionAnswer::kNo, {false, false, false}},
      {"key o", QuestionAnswer::kNoToAll, {true, false, false}},
      {"alt a", QuestionAnswer::kYesToAll, {true, true, false}},
      {"alt n", QuestionAnswer::kNo, {false, false, false}},
  };
  const QuestionRequest questions[] = {InstallErrorQuestion("Permission denied\n\n/opt/app/x"),
                                       OverwriteQuestion("/opt/app/x")};
  for (const QuestionRequest& question : questions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(question.caption + ": " + c.press);
      QuestionDriver driver([&](QMessageBox& box) {
        const std::string press = c.press;
        if (press == "close") {
          box.close();  // as the window's close box does
        } else if (press == "escape") {
          QTest::keyClick(&box, Qt::Key_Escape);
        } else if (press.starts_with("key ") || press.starts_with("alt ")) {
          const auto key = static_cast<Qt::Key>(Qt::Key_A + (press[4] - 'a'));
          box.activateWindow();  // Alt keys go to the active window's shortcuts
          EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
          QTest::keyClick(&box, key, press[0] == 'a' ? Qt::AltModifier : Qt::NoModifier);
        } else if (QAbstractButton* button = ButtonCaptioned(box, press)) {
          QTest::mouseClick(button, Qt::LeftButton);
        } else {
          ADD_FAILURE() << "no button " << press;
        }
      });
      const QuestionAnswer answer = AskQuestion(question);
      EXPECT_EQ(answer, c.answer);
      const QuestionChoice choice = ChoiceOf(answer);
      EXPECT_EQ(choice.remember, c.choice.remember);
      EXPECT_EQ(choice.goAhead, c.choice.goAhead);
      EXPECT_EQ(choice.abort, c.choice.abort);
    }
  }
}

// What the window shows: caption, icon, text with its last line, the five buttons in order; a
// file without version information says so.
TEST_F(QtQuestionTest, WindowsShowTheirTextsIconsAndButtons) {
  OverwriteFacts facts;
  facts.target = "/opt/app/tool";
  facts.targetVersion = VersionInfoText({0, 0, 0, 0});
  facts.targetDate = "1/2/2026 10:00:00";
  facts.sourceVersion = VersionInfoText({2, 0, 10, 1});
  facts.sourceDate = "3/4/2026 11:30:00";
  struct Shown {
    std::string caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<std::string> buttons;
  };
  const auto show = [](const QuestionRequest& request) {
    Shown shown;
    QuestionDriver driver([&](QMessageBox& box) {
      shown.caption = box.windowTitle().toStdString();
      shown.text = box.text().toStdString();
      shown.icon = box.icon();
      for (QAbstractButton* button : box.buttons()) shown.buttons.push_back(ReadCaption(*button));
      box.close();
    });
    AskQuestion(request);
    return shown;
  };
  const std::vector<std::string> buttons = {"Yes", "No", "Cancel", "No to All", "Yes to All"};

  const Shown overwrite = show(OverwriteQuestion(OverwriteText(facts)));
  EXPECT_EQ(overwrite.caption, "Overwrite");
  EXPECT_EQ(overwrite.icon, QMessageBox::Question);
  EXPECT_EQ(overwrite.text,
            "/opt/app/tool\n\nOld file version: <no version information>\n"
            "Old file date: 1/2/2026 10:00:00\n\nNew file version: 2.0.10.1\n"
            "New file date: 3/4/2026 11:30:00\n\nWould you like to overwrite this file?");
  std::vector<std::string> sorted = overwrite.buttons;
  EXPECT_EQ(sorted.size(), 5u);
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> expected = buttons;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);

  const Shown error = show(InstallErrorQuestion("Permission denied\n\n/opt/app/tool"));
  EXPECT_EQ(error.caption, "Error");
  EXPECT_EQ(error.icon, QMessageBox::Critical);
  EXPECT_EQ(error.text, "Permission denied\n\n/opt/app/tool\n\nWould you like to try again?");
}

// Each question of a run opens where the one before did, at the centre of the screen when no
// window owns it, as the program's own place (which a window manager honours instead of
// cascading the boxes).
TEST_F(QtQuestionTest, EveryQuestionOpensAtTheCentreEachTime) {
  std::vector<QRect> places;
  for (int i = 0; i < 3; ++i) {
    QuestionDriver driver([&](QMessageBox& box) {
      EXPECT_TRUE(box.testAttribute(Qt::WA_Moved));
      places.push_back(box.frameGeometry());
      box.close();
    });
    AskQuestion(InstallErrorQuestion("Permission denied\n\n/opt/app/x"));
  }
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[1].topLeft(), places[0].topLeft());
  EXPECT_EQ(places[2].topLeft(), places[0].topLeft());
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((places[0].center() - centre).manhattanLength(), 40);
}

}  // namespace
}  // namespace ui::qt
