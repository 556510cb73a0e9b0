#include <gtest/gtest.h>

#include <QApplication>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/small_forms.h"
#include "engine/script_harness.h"
#include "native/install/native_engine_host.h"
#include "native/install/native_thread.h"
#include "native/install/screen_prompts.h"
#include "support/hang_guard.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/qt/qt_ui.h"

// The engine thread's question as a real window (Qt off screen), answered with simulated input
// while the engine thread waits for the answer.
namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Where pictures of the windows go (ZELT_SCREENSHOT_DIR); such a run keeps the platform the
// environment gives (a virtual X server with a window manager draws the frames too).
const char* ScreenshotDir() { return std::getenv("ZELT_SCREENSHOT_DIR"); }

class QtEngineQuestionTest : public testing::Test {
 protected:
  static constexpr std::chrono::seconds kBound{20};

  QtEngineQuestionTest() {
    native::Native().RetryPause = std::chrono::milliseconds(1);
    headless_ = ui::InstallServices(std::make_unique<ui::qt::QtUi>());
    WriteTextFile(data / "b.txt", "new b");
  }
  ~QtEngineQuestionTest() override {
    poll_.reset();
    ui::InstallServices(std::move(headless_));
    native::Native().RetryPause = std::chrono::milliseconds(1000);
  }

  // Runs `act` once on the first visible window that `find` picks, from a Qt timer that the
  // waits of the run keep running (the engine's wait, a window's modal wait). Every wait ends:
  // a run still going after kBound fails the test, and from then on every window is closed at
  // each tick (a closed question or form answers Cancel), so the run ends whatever `act` did.
  void OnWindow(std::function<QWidget*()> find, std::function<void(QWidget&)> act) {
    poll_ = std::make_unique<QTimer>();  // made once the application exists
    poll_->setInterval(10);
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    QObject::connect(poll_.get(), &QTimer::timeout, [this, find, act, deadline] {
      if (std::chrono::steady_clock::now() > deadline) {
        if (!timedOut_) ADD_FAILURE() << "the run was not over after " << kBound.count() << " s";
        timedOut_ = true;
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top->isVisible()) top->close();
      } else if (QWidget* window = acted_ ? nullptr : find()) {
        acted_ = true;
        act(*window);
      }
    });
    poll_->start();
  }
  static QWidget* ModalBox() { return QApplication::activeModalWidget(); }
  static void Click(QWidget& window, const QString& caption) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
      if (button->text().remove('&') == caption) return QTest::mouseClick(button, Qt::LeftButton);
    ADD_FAILURE() << "no button " << caption.toStdString();
  }
  static void SavePicture(QWidget& window, const std::string& name) {
    const char* dir = ScreenshotDir();
    if (dir == nullptr) return;
    std::filesystem::create_directories(dir);
    QApplication::processEvents();
    QPixmap picture = window.grab();
    if (QGuiApplication::platformName() == "xcb")  // with the frame the window manager drew
      picture = window.screen()->grabWindow(
          0, window.frameGeometry().x(), window.frameGeometry().y(), window.frameGeometry().width(),
          window.frameGeometry().height());
    picture.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
  }

  testing_support::HangGuard guard_{kBound * 3, "A Qt engine question test"};
  testing_support::ScopedEnv platform_{
      "QT_QPA_PLATFORM",
      ScreenshotDir() ? std::optional<std::string>() : std::optional<std::string>("offscreen")};
  TempDir data, parent;
  testing_support::ScriptHarness h;  // before the Qt backend, which it would replace
  std::unique_ptr<ui::UiServices> headless_;
  native::ScopedNativeEngineHost engine;
  native::ScreenPrompts prompts{[](const native::FolderPromptRequest& r) {
    return dialogs::BrowseForFolder(r.caption, r.label, r.startFolder);
  }};
  native::ScopedNativePrompts installed{prompts};
  std::unique_ptr<QTimer> poll_;
  bool acted_ = false, timedOut_ = false;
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
    Click(box, "No to All");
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

// A maintenance run whose sources are gone: the folder form opens, the user picks in the tree a
// folder whose data/ holds the marker (mouse, then keys) and presses OK; the run installs from
// there.
TEST_F(QtEngineQuestionTest, TheFolderPromptTakesTheFolderPickedInTheTree) {
  TempDir elsewhere;
  WriteTextFile(elsewhere / "data/b.txt", "b from the sources");
  WriteTextFile(elsewhere / "data/{PRODUCT}", "");
  std::string caption, label, shown;
  int labelWidth = 0;
  OnWindow(
      [] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top->isVisible() && top->findChild<QTreeView*>()) return top;
        return static_cast<QWidget*>(nullptr);
      },
      [&](QWidget& window) {
        SavePicture(window, "folder-prompt");
        caption = window.windowTitle().toStdString();
        for (QLabel* text : window.findChildren<QLabel*>()) {
          label += text->text().toStdString();
          labelWidth = text->width();
        }
        // A click on its data/ folder, then the left arrow key up to the folder itself.
        auto* tree = window.findChild<QTreeView*>();
        auto* files = static_cast<QFileSystemModel*>(tree->model());
        const QModelIndex dataFolder = files->index(QString::fromStdString(elsewhere / "data"));
        tree->scrollTo(dataFolder);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualRect(dataFolder).center());
        QTest::keyClick(tree, Qt::Key_Left);
        shown = window.findChild<QLineEdit*>()->text().toStdString();
        Click(window, "OK");
      });
  const std::string app = parent.Path() + "/app";
  h.Conf({"product_code = {PRODUCT}", "install_files.1 = b.txt"})
      .DataFolder(data.Path() + "/")
      .Silent(false);
  ASSERT_EQ(h.Run({"Set Variable\tTARGETDIR\t" + app, "Set Variable\tTITLE\tMy Product",
                   "Create Folder\t$TARGETDIR$", "Set Variable\tMAINTENANCE\tTRUE",
                   "Install Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\t"
                   "FALSE\tFALSE"}),
            0);
  EXPECT_EQ(caption, "My Product");
  EXPECT_EQ(label, "Please locate your original setup sources to continue operation");
  EXPECT_EQ(labelWidth, 400);          // the form's box: the text wraps in it
  EXPECT_EQ(shown, elsewhere.Path());  // the picked folder in the form's text field
  EXPECT_EQ(ReadTextFile(app + "/b.txt"), "b from the sources");
}

}  // namespace
