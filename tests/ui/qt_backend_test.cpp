#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <atomic>
#include <memory>
#include <thread>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/event_loop.h"
#include "ui/form_helpers.h"
#include "ui/message_box.h"
#include "ui/qt/qt_file_filter.h"
#include "ui/qt/qt_ui.h"
#include "ui/qt/qt_window_effect.h"
#include "ui/qt/qt_windows.h"
#include "ui/screen_info.h"
#include "ui/timer.h"
#include "utils/errors.h"

namespace ui::qt {
namespace {

using namespace std::chrono_literals;

// The real Qt backend, drawing off screen, shared by the tests of this suite. Its one screen
// has distinct sizes and resolution, so that the screen facts show where each comes from.
class QtBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    config_ = new testing_support::TempDir;
    testing_support::WriteTextFile(
        *config_ / "screens.json",
        R"({"screens": [{"name": "Test", "x": 0, "y": 0, "width": 1024, "height": 640,)"
        R"( "logicalDpi": 120, "logicalBaseDpi": 96}]})");
    platform_ = new testing_support::ScopedEnv(
        "QT_QPA_PLATFORM", "offscreen:configfile=" + (*config_ / "screens.json"));
    // Unscaled, so that the configured resolution is the one reported.
    scaling_ = new testing_support::ScopedEnv("QT_ENABLE_HIGHDPI_SCALING", "0");
    previous_ = InstallServices(std::make_unique<QtUi>()).release();
  }
  static void TearDownTestSuite() {
    InstallServices(std::unique_ptr<UiServices>(previous_));
    delete scaling_;
    delete platform_;
    delete config_;
  }

  // Presses `button` of the message box that is open, if one is.
  static bool Press(QMessageBox::StandardButton button) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->button(button) == nullptr) return false;
    box->button(button)->click();
    return true;
  }

  static inline testing_support::TempDir* config_ = nullptr;
  static inline testing_support::ScopedEnv* platform_ = nullptr;
  static inline testing_support::ScopedEnv* scaling_ = nullptr;
  static inline UiServices* previous_ = nullptr;
};

TEST_F(QtBackendTest, TimerFiresWhileAMessageBoxIsOpenAndClosesIt) {
  int ticks = 0;
  std::string shown_text;
  Timer timer(MainLoop(), 30ms, [&] {
    ++ticks;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown_text = box->text().toStdString() + "|" + box->windowTitle().toStdString();
      EXPECT_EQ(box->icon(), QMessageBox::Question);
    }
    if (Press(QMessageBox::No)) timer.SetEnabled(false);
  });
  timer.SetEnabled(true);
  EXPECT_EQ(ShowMessageBox("Continue the setup?", "Wizard", kButtonsYesNo | kIconQuestion),
            kAnswerNo);
  EXPECT_GE(ticks, 1);
  EXPECT_EQ(shown_text, "Continue the setup?|Wizard");
}

TEST_F(QtBackendTest, SynchronisedCallFromAWorkerRunsWhileAMessageBoxIsOpen) {
  std::atomic<bool> pressed{false};
  std::thread worker([&] {
    while (!pressed) {
      MainLoop().RunSynchronized([&] { pressed = Press(QMessageBox::Retry); });
      if (!pressed) std::this_thread::sleep_for(10ms);
    }
  });
  EXPECT_EQ(ShowMessageBox("Disk not ready", "Wizard", kButtonsRetryCancel | kIconWarning),
            kAnswerRetry);
  worker.join();
}

TEST_F(QtBackendTest, WaitForEventWakesForAWorkerThroughQtsQueue) {
  bool ran = false;
  std::thread worker([&] {
    std::this_thread::sleep_for(20ms);
    MainLoop().RunSynchronized([&] { ran = true; });
  });
  auto start = std::chrono::steady_clock::now();
  while (!ran && std::chrono::steady_clock::now() - start < 10s) MainLoop().WaitForEvent(10s);
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(MainLoop().WaitForEvent(20ms));
}

TEST_F(QtBackendTest, HideBitBtnGlyphsClearsButtonIconsForGood) {
  QWidget form;
  auto* button = new QPushButton(&form);
  QPixmap glyph(16, 16);
  glyph.fill(Qt::red);
  button->setIcon(QIcon(glyph));
  form.show();
  HideBitBtnGlyphs();
  EXPECT_TRUE(button->icon().isNull());
  button->setIcon(QIcon(glyph));
  EXPECT_TRUE(button->iconSize().isEmpty());

  EXPECT_GE(FormClientTopOffset(HandleOf(&form)), 0);
  EXPECT_THROW(FormClientTopOffset(HandleOf(&form) + 1), utils::RuntimeError);
}

TEST_F(QtBackendTest, WindowEffectPutsATranslucentBackdropBelowTheControls) {
  QWidget form;
  auto* button = new QPushButton("OK", &form);
  form.resize(300, 200);
  form.show();
  ApplyWindowEffect(HandleOf(&form));
  ApplyWindowEffect(HandleOf(&form));  // again: still one backdrop

  EXPECT_TRUE(form.testAttribute(Qt::WA_TranslucentBackground));
  QWidget* backdrop = WindowEffectOf(form);
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(form.findChildren<QWidget*>(backdrop->objectName()).size(), 1);
  EXPECT_EQ(form.children().constFirst(), backdrop);  // lowest in the stacking order
  EXPECT_EQ(form.childAt(button->geometry().center()), button);
  EXPECT_EQ(backdrop->geometry(), form.rect());
  EXPECT_TRUE(backdrop->autoFillBackground());
  EXPECT_LT(backdrop->palette().color(QPalette::Window).alpha(), 255);
  EXPECT_GT(backdrop->palette().color(QPalette::Window).alpha(), 0);

  form.resize(420, 260);  // follows the form by itself
  QApplication::processEvents();
  EXPECT_EQ(backdrop->size(), QSize(420, 260));
  backdrop->resize(10, 10);
  ResizeWindowEffect(HandleOf(&form));
  EXPECT_EQ(backdrop->size(), QSize(420, 260));

  QWidget plain;
  plain.show();
  ResizeWindowEffect(HandleOf(&plain));  // no backdrop: nothing to do
  EXPECT_EQ(WindowEffectOf(plain), nullptr);
  EXPECT_THROW(ApplyWindowEffect(HandleOf(&form) + 1), utils::RuntimeError);
}

TEST_F(QtBackendTest, ScreenFactsComeFromThePrimaryScreen) {
  const ScreenInfo info = PrimaryScreenInfo();
  EXPECT_EQ(info.width, 1024);
  EXPECT_EQ(info.height, 640);
  EXPECT_EQ(info.colorDepth, QGuiApplication::primaryScreen()->depth());
  EXPECT_GT(info.colorDepth, 0);
  EXPECT_EQ(info.horizontalPixelsPerInch, 120);
  EXPECT_EQ(info.verticalPixelsPerInch, 120);
}

TEST(QtFileFilter, ConvertsPairsToQtNameFilters) {
  EXPECT_EQ(QtNameFilters("All files (*)|*"), QStringList{"All files (*) (*)"});
  EXPECT_EQ(QtNameFilters("Texts|*.txt;*.text|Logs|*.log"),
            (QStringList{"Texts (*.txt *.text)", "Logs (*.log)"}));
  EXPECT_EQ(QtNameFilters("*.ini"), QStringList{"*.ini (*.ini)"});
}

}  // namespace
}  // namespace ui::qt
