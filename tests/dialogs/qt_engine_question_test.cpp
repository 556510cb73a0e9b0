#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "dialogs/small_forms.h"
#include "engine/script_harness.h"
#include "native/install/native_engine_host.h"
#include "native/install/native_thread.h"
#include "native/install/screen_prompts.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/qt/qt_ui.h"

// The engine thread's question as a real window (Qt off screen), answered with simulated input
// while the engine thread waits for the answer.
namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

class QtEngineQuestionTest : public testing::Test {
 protected:
  QtEngineQuestionTest() {
    native::Native().RetryPause = std::chrono::milliseconds(1);
    headless_ = ui::InstallServices(std::make_unique<ui::qt::QtUi>());
    WriteTextFile(data / "b.txt", "new b");
  }
  ~QtEngineQuestionTest() override {
    ui::InstallServices(std::move(headless_));
    native::Native().RetryPause = std::chrono::milliseconds(1000);
  }

  // Runs `act` once on the first visible window that `find` picks, from a Qt timer that the
  // engine's wait keeps running. A window that never shows ends the test.
  void OnWindow(std::function<QWidget*()> find, std::function<void(QWidget&)> act) {
    poll_ = std::make_unique<QTimer>();  // made once the application exists
    poll_->setInterval(10);
    QObject::connect(poll_.get(), &QTimer::timeout, [this, find, act] {
      if (QWidget* window = find()) {
        poll_->stop();
        act(*window);
      } else if (++ticks_ > 1000) {
        poll_->stop();
        ADD_FAILURE() << "no window showed up";
        for (QWidget* top : QApplication::topLevelWidgets()) top->close();
      }
    });
    poll_->start();
  }
  static QWidget* ModalBox() { return QApplication::activeModalWidget(); }
  testing_support::ScopedEnv platform_{"QT_QPA_PLATFORM", "offscreen"};
  TempDir data, parent;
  testing_support::ScriptHarness h;  // before the Qt backend, which it would replace
  std::unique_ptr<ui::UiServices> headless_;
  native::ScopedNativeEngineHost engine;
  native::ScreenPrompts prompts{[](const native::FolderPromptRequest& r) {
    return dialogs::BrowseForFolder(r.caption, r.label, r.startFolder);
  }};
  native::ScopedNativePrompts installed{prompts};
  std::unique_ptr<QTimer> poll_;
  int ticks_ = 0;
};

// "No to All" on the first failure: it is passed over and so is the next, without a window.
TEST_F(QtEngineQuestionTest, NoToAllOnTheErrorWindowIgnoresThisAndLaterFailures) {
  std::string caption, text;
  int windows = 0;
  OnWindow(ModalBox, [&](QWidget& window) {
    auto& box = dynamic_cast<QMessageBox&>(window);
    ++windows;
    caption = box.windowTitle().toStdString();
    text = box.text().toStdString();
    for (QAbstractButton* button : box.buttons())
      if (button->text() == "No to All") QTest::mouseClick(button, Qt::LeftButton);
  });
  const std::string app = parent.Path() + "/app";
  h.Conf({"product_code = {PRODUCT}", "install_files.1 = missing1.txt",
          "install_files.1 = missing2.txt", "install_files.1 = b.txt"})
      .DataFolder(data.Path() + "/")
      .Silent(false);
  ASSERT_EQ(h.Run({"Set Variable\tTARGETDIR\t" + app, "Set Variable\tNATIVE_ERROR\tPROMPT",
                   "Install Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\t"
                   "FALSE\tFALSE"}),
            0);
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(caption, "Error");
  EXPECT_NE(text.find("missing1.txt"), std::string::npos) << text;
  EXPECT_EQ(h.Var("NATIVE_ERROR"), "IGNORE");
  EXPECT_EQ(ReadTextFile(app + "/b.txt"), "new b");
}

}  // namespace
