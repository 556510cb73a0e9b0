/*
 * Tests the Qt backend with a real QApplication on the offscreen platform. It covers modal message
 * boxes driven from timers and worker threads, the main loop's synchronised calls and waits, the
 * window helpers, the screen facts, and the QtFormMirror that turns model forms read from
 * form-file text into widgets. The suite fixture writes a one-screen configuration, points
 * QT_QPA_PLATFORM at it with scaling turned off, and installs a QtUi for the whole suite. The
 * variables are set before that QtUi is created and are removed only after it is uninstalled.
 * Mirror reads a form, has the installed QtUi mirror it and finds the mirror by form id, so tests
 * reach widgets by component name. Boxes and popup menus are modal, so each test arranges
 * beforehand, through a timer, a worker thread or a single-shot, for something to press or close
 * them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/event_loop.h"
#include "ui/form_helpers.h"
#include "ui/lfm/form_reader.h"
#include "ui/message_box.h"
#include "ui/model/control_font.h"
#include "ui/model/standard_classes.h"
#include "ui/qt/qt_colors.h"
#include "ui/qt/qt_file_filter.h"
#include "ui/qt/qt_form_mirror.h"
#include "ui/qt/qt_ui.h"
#include "ui/qt/qt_window_effect.h"
#include "ui/qt/qt_windows.h"
#include "ui/screen_info.h"
#include "ui/text_measurer.h"
#include "ui/timer.h"
#include "utils/errors.h"

namespace ui::qt {
namespace {

using namespace std::chrono_literals;

// The real Qt backend, drawing off screen, shared by the tests of this suite. Its one screen
// has distinct sizes and resolution, so that the screen facts show where each comes from.
class QtBackendTest : public ::testing::Test {
 protected:
  // The suite objects are held by raw pointers and deleted in reverse order in TearDownTestSuite,
  // so the environment outlasts the installed backend.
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
    // release() keeps the previous backend as a raw pointer for the life of the suite;
    // TearDownTestSuite wraps it again to hand ownership back.
    previous_ = InstallServices(std::make_unique<QtUi>()).release();
  }
  static void TearDownTestSuite() {
    // The QtUi is uninstalled first, before the variables and the configuration folder go.
    InstallServices(std::unique_ptr<UiServices>(previous_));
    delete scaling_;
    delete platform_;
    delete config_;
  }

  // Presses `button` of the message box that is open, if one is.
  static bool Press(QMessageBox::StandardButton button) {
    // Anything other than a QMessageBox on top, or a box without that button, gives false, so
    // callers can simply try again later.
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
  // The timer belongs to the main loop, which keeps dispatching while the modal box runs. Each
  // tick reads the box if one is open and stops the timer once No has been pressed.
  Timer timer(MainLoop(), 30ms, [&] {
    ++ticks;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown_text = box->text().toStdString() + "|" + box->windowTitle().toStdString();
      EXPECT_EQ(box->icon(), QMessageBox::Question);
    }
    if (Press(QMessageBox::No)) timer.SetEnabled(false);
  });
  timer.SetEnabled(true);
  // Returns only after the timer has pressed No.
  EXPECT_EQ(ShowMessageBox("Continue the setup?", "Wizard", kButtonsYesNo | kIconQuestion),
            kAnswerNo);
  EXPECT_GE(ticks, 1);
  EXPECT_EQ(shown_text, "Continue the setup?|Wizard");
}

TEST_F(QtBackendTest, SynchronisedCallFromAWorkerRunsWhileAMessageBoxIsOpen) {
  std::atomic<bool> pressed{false};
  // The press runs through RunSynchronized on the loop rather than on the worker. pressed is
  // atomic because it is set inside that call and read by the worker, which polls every 10 ms
  // until a box with Retry is open.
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
  // The short sleep makes it likely that the call arrives while the main thread is inside
  // WaitForEvent.
  std::thread worker([&] {
    std::this_thread::sleep_for(20ms);
    MainLoop().RunSynchronized([&] { ran = true; });
  });
  auto start = std::chrono::steady_clock::now();
  while (!ran && std::chrono::steady_clock::now() - start < 10s) MainLoop().WaitForEvent(10s);
  worker.join();
  EXPECT_TRUE(ran);
  // Well under the 10 s wait, so the worker's call is what woke the loop, not a timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // With nothing queued, a short wait returns false.
  EXPECT_FALSE(MainLoop().WaitForEvent(20ms));
}

TEST_F(QtBackendTest, HideBitBtnGlyphsClearsButtonIconsForGood) {
  QWidget form;
  // Parented to form, so the button is deleted along with it.
  auto* button = new QPushButton(&form);
  QPixmap glyph(16, 16);
  glyph.fill(Qt::red);
  button->setIcon(QIcon(glyph));
  form.show();
  HideBitBtnGlyphs();
  EXPECT_TRUE(button->icon().isNull());
  // An icon set afterwards stays invisible, because the icon size has been made empty.
  button->setIcon(QIcon(glyph));
  EXPECT_TRUE(button->iconSize().isEmpty());

  // Only the handle HandleOf gives is accepted; any other value, such as that handle plus one,
  // raises RuntimeError.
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
  // Searching by the backdrop's object name finds one widget, so the second call reused the first
  // backdrop.
  EXPECT_EQ(form.findChildren<QWidget*>(backdrop->objectName()).size(), 1);
  EXPECT_EQ(form.children().constFirst(), backdrop);  // lowest in the stacking order
  // The button still receives hits over its own area, so the backdrop lies beneath it.
  EXPECT_EQ(form.childAt(button->geometry().center()), button);
  EXPECT_EQ(backdrop->geometry(), form.rect());
  EXPECT_TRUE(backdrop->autoFillBackground());
  // Alpha lies strictly between 0 and 255: translucent, neither clear nor opaque.
  EXPECT_LT(backdrop->palette().color(QPalette::Window).alpha(), 255);
  EXPECT_GT(backdrop->palette().color(QPalette::Window).alpha(), 0);

  form.resize(420, 260);  // follows the form by itself
  // Delivers the pending resize so the backdrop can follow.
  QApplication::processEvents();
  EXPECT_EQ(backdrop->size(), QSize(420, 260));
  // Putting the backdrop out of size shows that ResizeWindowEffect sets it back to the form's
  // size.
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
  // Width and height come from the screens.json written in SetUpTestSuite. The resolution is its
  // logicalDpi of 120, not the base of 96.
  EXPECT_EQ(info.width, 1024);
  EXPECT_EQ(info.height, 640);
  // The configuration gives no depth, so the value is compared with Qt's own.
  EXPECT_EQ(info.colorDepth, QGuiApplication::primaryScreen()->depth());
  EXPECT_GT(info.colorDepth, 0);
  EXPECT_EQ(info.horizontalPixelsPerInch, 120);
  EXPECT_EQ(info.verticalPixelsPerInch, 120);
}

// The mirror of a form read from form-file text, shown.
struct MirroredForm {
  std::unique_ptr<model::TForm> form;
  // Not owned here; it is looked up from the installed QtUi.
  QtFormMirror* mirror = nullptr;
  QWidget* Widget(const char* name) const {
    model::Component* c = form->FindComponent(name);
    // Null when the name matches no component.
    return c ? mirror->WidgetOf(*c) : nullptr;
  }
};
MirroredForm Mirror(const std::string& text) {
  MirroredForm out;
  // Default options, so a form with an unknown class raises.
  out.form = lfm::ReadForm(text, {});
  // The cast relies on the installed backend being the suite's QtUi.
  auto& ui = static_cast<QtUi&>(Services());
  ui.MirrorForm(*out.form);
  out.mirror = ui.MirrorOf(out.form->Id());
  return out;
}

// The hex text of an image in the given format, as a form file stores its bytes.
std::string HexOf(const QImage& image, const char* format) {
  // The image is encoded into memory in the given format and printed as upper-case hex, the way
  // binary values are written in a form file.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toHex().toUpper().toStdString();
}
// A four-byte little-endian count as hex; for example, 300 becomes 2C010000.
std::string CountHex(size_t count) {
  QByteArray le(4, 0);
  for (int i = 0; i < 4; ++i) le[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  return le.toHex().toUpper().toStdString();
}

TEST_F(QtBackendTest, StoredPicturesAndGlyphsAreShownAndBadOnesSkipped) {
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  // The hex text has two digits per byte, so the byte counts below are the string sizes divided by
  // 2.
  std::string png = HexOf(red, "PNG");
  // A glyph of two 4-pixel images: blue with a white corner (the transparent key), then green.
  QImage strip(8, 4, QImage::Format_RGB32);
  strip.fill(Qt::green);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) strip.setPixelColor(x, y, Qt::blue);
  strip.setPixelColor(0, 3, Qt::white);
  std::string bmp = HexOf(strip, "BMP");
  // Pic and Go store pictures in the layouts built above, while Broken and Bad hold data that does
  // not decode, so their widgets must show nothing.
  std::string text =
      "object F: TForm\n  Width = 200\n  Height = 100\n"
      "  object Pic: TImage\n    Width = 8\n    Height = 8\n    Picture.Data = {" +
      std::string("1754506F727461626C654E6574776F726B47726170686963") + CountHex(png.size() / 2) +
      png +
      "}\n  end\n"
      "  object Broken: TImage\n    Width = 8\n    Height = 8\n"
      "    Picture.Data = {0754426974"
      "6D6170FFFF0000424D00}\n  end\n"
      "  object Go: TBitBtn\n    Width = 80\n    Height = 24\n    NumGlyphs = 2\n"
      "    Glyph.Data = {" +
      CountHex(bmp.size() / 2) + bmp +
      "}\n  end\n"
      "  object Bad: TBitBtn\n    Width = 80\n    Height = 24\n"
      "    Glyph.Data = {FFFFFFFF424D}\n  end\nend\n";
  MirroredForm f = Mirror(text);

  const QPixmap shown = static_cast<QLabel*>(f.Widget("Pic"))->pixmap();
  ASSERT_FALSE(shown.isNull());
  // (4, 4) lies inside the 8 by 8 red image.
  EXPECT_EQ(shown.toImage().pixelColor(4, 4), QColor(Qt::red));
  EXPECT_TRUE(static_cast<QLabel*>(f.Widget("Broken"))->pixmap().isNull());

  auto* go = static_cast<QPushButton*>(f.Widget("Go"));
  ASSERT_FALSE(go->icon().isNull());
  // Asking for 4 by 4 and getting exactly that shows the 8-pixel strip was cut in two for
  // NumGlyphs = 2.
  QImage glyph = go->icon().pixmap(QSize(4, 4)).toImage();
  EXPECT_EQ(glyph.size(), QSize(4, 4));  // the first of the two images
  // (2, 1) is inside the blue left half, away from the white corner.
  EXPECT_EQ(glyph.pixelColor(2, 1), QColor(Qt::blue));
  EXPECT_EQ(glyph.pixelColor(0, 3).alpha(), 0);  // the key colour is transparent
  EXPECT_TRUE(static_cast<QPushButton*>(f.Widget("Bad"))->icon().isNull());
}

TEST_F(QtBackendTest, FormColoursMapNamedSystemAndNumericValues) {
  // System colour names are checked against the application palette, not against fixed values.
  const QPalette palette = QApplication::palette();
  struct Case {
    const char* text;
    QColor expected;  // invalid: the widget keeps its own colour
  };
  const Case cases[] = {
      {"clRed", QColor(255, 0, 0)},
      {"clNavy", QColor(0, 0, 128)},
      {"clMoneyGreen", QColor(192, 220, 192)},
      {"16744448", QColor(0, 128, 255)},  // $00FF8000 is blue-green-red
      {"$00FF8000", QColor(0, 128, 255)},
      {"clBtnFace", palette.color(QPalette::Button)},
      {"clWindow", palette.color(QPalette::Base)},
      {"clWindowText", palette.color(QPalette::Text)},
      {"clHighlight", palette.color(QPalette::Highlight)},
      {"2147483663", palette.color(QPalette::Button)},  // $8000000F, clBtnFace by number
      {"-2147483643", palette.color(QPalette::Base)},   // $80000005 written with its sign
      {"clDefault", QColor()},
      {"clNone", QColor()},
      {"536870912", QColor()},   // $20000000
      {"2147483711", QColor()},  // $8000003F: no such system colour
      {"clNoSuchColour", QColor()},
      {"12x", QColor()},
  };
  for (const Case& c : cases) EXPECT_EQ(QtColorOf(c.text), c.expected) << c.text;

  // clInfoBk maps to the palette's tooltip base. $000000FF is red in the blue-green-red order
  // noted above.
  MirroredForm f = Mirror(
      "object F: TForm\n  Width = 100\n  Height = 50\n  object Warn: TLabel\n"
      "    Caption = 'x'\n    Color = clInfoBk\n    Font.Color = $000000FF\n  end\nend\n");
  EXPECT_EQ(f.Widget("Warn")->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(f.Widget("Warn")->palette().color(QPalette::Window),
            palette.color(QPalette::ToolTipBase));
}

// The backend measures texts as the mirrored control draws them, so a path shortened to a
// label's width fits it.
TEST_F(QtBackendTest, TextsAreMeasuredInTheControlsOwnFont) {
  // Three labels: the default font, 16-point bold, and a height given in pixels.
  MirroredForm f = Mirror(
      "object F: TForm\n  Width = 300\n  Height = 80\n"
      "  object Plain: TLabel\n    Caption = 'x'\n  end\n"
      "  object Big: TLabel\n    Caption = 'x'\n    Font.Size = 16\n    Font.Style = [fsBold]\n  "
      "end\n"
      "  object Pixels: TLabel\n    Caption = 'x'\n    Font.Height = -20\n  end\nend\n");
  for (const char* name : {"Plain", "Big", "Pixels"}) {
    auto& control = static_cast<model::Control&>(*f.form->FindComponent(name));
    for (const char* text : {"iiiiiiii", "WWWWWWWW", "/Applications/Acme Writer.app"}) {
      // The measured width must equal what the mirrored widget's own font metrics give, for every
      // font and text.
      EXPECT_EQ(GetTextMeasurer().TextWidth(text, model::ControlFont(control)),
                f.Widget(name)->fontMetrics().horizontalAdvance(QString::fromUtf8(text)))
          << name << " " << text;
    }
  }
  // Real metrics tell narrow letters from wide ones, which a per-character estimate cannot.
  auto& plain = static_cast<model::Control&>(*f.form->FindComponent("Plain"));
  EXPECT_LT(GetTextMeasurer().TextWidth("iiiiiiii", model::ControlFont(plain)),
            GetTextMeasurer().TextWidth("WWWWWWWW", model::ControlFont(plain)));
}

// Feature trees show each node's selection image as a check box; a release over the box
// reports the node to the tree's mouse-up handler, elsewhere no node.
TEST_F(QtBackendTest, FeatureTreeShowsNodeStatesAndReportsClicksOnTheBox) {
  MirroredForm f = Mirror(
      "object F: TForm\n  Width = 300\n  Height = 200\n"
      "  object Tree: TTreeView\n    Width = 280\n    Height = 180\n  end\nend\n");
  auto& tree = static_cast<model::TTreeView&>(*f.form->FindComponent("Tree"));
  // A null parent adds a top-level node.
  model::TreeNode& app = tree.AddNode(nullptr, "App");
  model::TreeNode& core = tree.AddNode(&app, "Core");
  model::TreeNode& extras = tree.AddNode(&app, "Extras");
  tree.AddNode(nullptr, "Level");  // a bare path level: no image
  // An image index of 1 shows as checked and 0 as unchecked. App is still drawn partly checked
  // because one of its children is unchecked.
  app.image_index = core.image_index = 1;
  extras.image_index = 0;
  extras.locked = true;
  tree.FullExpand();
  std::vector<const void*> released;
  // The handler receives the node under the release in args.node, null when the release is not
  // over a box.
  tree.SetHandler("OnMouseUp", "TreeMouseUp", [&](model::Component&, const model::EventArgs& args) {
    released.push_back(args.node);
  });

  auto* view = static_cast<QTreeWidget*>(f.Widget("Tree"));
  QTreeWidgetItem* app_item = view->topLevelItem(0);
  EXPECT_EQ(app_item->checkState(0), Qt::PartiallyChecked);  // Extras is left out
  EXPECT_EQ(app_item->child(0)->checkState(0), Qt::Checked);
  QTreeWidgetItem* extras_item = app_item->child(1);
  EXPECT_EQ(extras_item->checkState(0), Qt::Unchecked);
  // A locked node is drawn in the disabled text colour.
  EXPECT_EQ(extras_item->foreground(0), view->palette().brush(QPalette::Disabled, QPalette::Text));
  // Level has no image, so its item carries no check state at all.
  EXPECT_FALSE(view->topLevelItem(1)->data(0, Qt::CheckStateRole).isValid());
  EXPECT_FALSE(extras_item->flags() & Qt::ItemIsUserCheckable);  // only the menu changes it

  // Sends a left-button release straight to the viewport, x pixels from the row's left edge and at
  // mid-height.
  auto release = [&](QTreeWidgetItem* item, int x) {
    QRect row = view->visualItemRect(item);
    QPoint at(row.left() + x, row.center().y());
    QMouseEvent event(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
  };
  // At 8 px the release lands on Extras's box and at 60 px beyond it; Level has no box to land on.
  release(extras_item, 8);
  release(extras_item, 60);
  release(view->topLevelItem(1), 8);
  EXPECT_EQ(released, (std::vector<const void*>{&extras, nullptr, nullptr}));
}

TEST_F(QtBackendTest, PopupMenuAnswersTheChosenItemsIndex) {
  PopupMenuRequest request;
  request.captions = {"One", "", "-", "Two"};  // a hidden item and a separator keep their places
  auto choose = [](const char* caption) {
    // The menu is modal, so the choice is queued 50 ms ahead and runs from inside the menu's own
    // loop. A null caption closes the menu without a choice.
    QTimer::singleShot(50, [caption] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      if (!caption) {
        menu->close();
        return;
      }
      for (QAction* action : menu->actions())
        if (action->text() == caption) menu->setActiveAction(action);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      // Return triggers the action made active above.
      QApplication::sendEvent(menu, &enter);
    });
  };
  choose("Two");
  // The index counts the hidden item and the separator, so Two is 3.
  EXPECT_EQ(Services().PopupMenu(request), 3);
  choose("One");
  EXPECT_EQ(Services().PopupMenu(request), 0);
  choose(nullptr);
  // Closing the menu without a choice answers -1.
  EXPECT_EQ(Services().PopupMenu(request), -1);
}

// The sample setup's pages as their files draw them; with ZELT_SCREENSHOT_DIR set each page is
// also saved there as a picture.
TEST_F(QtBackendTest, SamplePagesShowTheirFilesColoursAndFonts) {
  namespace fs = std::filesystem;
  std::map<std::string, MirroredForm> pages;
  for (const char* page : {"welcome", "license", "target", "features", "progress", "finish"}) {
    std::ifstream in(fs::path(ZELT_SOURCE_DIR) / "examples/sample/payload" /
                     (std::string(page) + ".lfm"));
    std::stringstream text;
    text << in.rdbuf();
    MirroredForm& f = pages[page] = Mirror(text.str());
    // Shown so that grab() captures the drawn window; every page is hidden again at the end.
    f.form->SetBool("Visible", true);
    // Only when the variable is set are pictures saved, into a folder created if needed.
    if (const char* dir = std::getenv("ZELT_SCREENSHOT_DIR")) {
      fs::create_directories(dir);
      f.mirror->Window()->grab().save(
          QString::fromStdString(std::string(dir) + "/" + page + ".png"));
    }
  }
  QImage welcome = pages["welcome"].mirror->Window()->grab().toImage();
  EXPECT_EQ(welcome.pixelColor(20, 100), QColor(0, 0, 128));  // the navy banner
  QFont heading = pages["welcome"].Widget("Heading")->font();
  EXPECT_TRUE(heading.bold());
  EXPECT_EQ(heading.pointSize(), 12);
  EXPECT_EQ(pages["target"].Widget("Missing")->palette().color(QPalette::WindowText),
            QColor(Qt::red));
  // Texts start at the top left of their labels, as the designer placed them.
  EXPECT_EQ(static_cast<QLabel*>(pages["features"].Widget("About"))->alignment(),
            Qt::AlignLeft | Qt::AlignTop);
  for (auto& [name, f] : pages) f.form->SetBool("Visible", false);
}

// Each name|patterns pair becomes "name (patterns)", with semicolons turned into spaces. A lone
// pattern serves as its own name, and a name keeps any parentheses of its own.
TEST(QtFileFilter, ConvertsPairsToQtNameFilters) {
  EXPECT_EQ(QtNameFilters("All files (*)|*"), QStringList{"All files (*) (*)"});
  EXPECT_EQ(QtNameFilters("Texts|*.txt;*.text|Logs|*.log"),
            (QStringList{"Texts (*.txt *.text)", "Logs (*.log)"}));
  EXPECT_EQ(QtNameFilters("*.ini"), QStringList{"*.ini (*.ini)"});
}

}  // namespace
}  // namespace ui::qt
