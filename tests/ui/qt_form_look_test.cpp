// Pages look like their form files: every form of the corpus (real applications) is drawn off
// screen and checked for clipped auto-sized labels, controls over a group box's title and
// fonts that do not come from where the form file says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/scoped_env.h"
#include "ui/lfm/form_reader.h"
#include "ui/model/component.h"
#include "ui/qt/qt_form_mirror.h"
#include "ui/qt/qt_ui.h"

namespace ui::qt {
namespace {

namespace fs = std::filesystem;
using namespace model;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class QtFormLook : public ::testing::Test {
 protected:
  QtFormLook() : platform_("QT_QPA_PLATFORM", "offscreen") {
    previous_ = InstallServices(std::make_unique<QtUi>());
  }
  ~QtFormLook() override { InstallServices(std::move(previous_)); }

  // The faults of one drawn form, one line each.
  static std::vector<std::string> Faults(TForm& form, QtFormMirror& mirror) {
    std::vector<std::string> faults;
    for (const auto& owned : form.Components()) {
      auto* control = As<Control>(*owned);
      QWidget* widget = control ? mirror.WidgetOf(*control) : nullptr;
      if (!widget) continue;
      std::string name = control->Name() + " (" + control->ClassName() + ")";
      if (auto* label = qobject_cast<QLabel*>(widget);
          label && control->GetBool("AutoSize") && !Is<TImage>(*control)) {
        QFontMetrics metrics(label->font());
        int needed = 0;
        for (const QString& line : label->text().split('\n'))
          needed = std::max(needed, metrics.horizontalAdvance(line));
        if (label->wordWrap()) {
          // A wrapping label keeps its width and needs the height of the lines Qt breaks.
          const int height = label->heightForWidth(label->width());
          if (label->height() < height)
            faults.push_back(name + ": " + std::to_string(label->height()) +
                             " pixels high for wrapped lines of " + std::to_string(height));
        } else if (label->contentsRect().width() < needed) {
          faults.push_back(name + ": " + std::to_string(label->contentsRect().width()) +
                           " pixels for a text of " + std::to_string(needed));
        }
      }
      if (control->Parent() && Is<TGroupBox>(*control->Parent()) &&
          control->Get("Align") == "alNone" && control->Bounds().top >= 0) {
        auto* group = static_cast<QGroupBox*>(mirror.WidgetOf(*control->Parent()));
        if (widget->mapTo(group, QPoint(0, 0)).y() < group->contentsRect().top())
          faults.push_back(name + ": over the title of its group box");
      }
      // A control that inherits its font has the font of the nearest parent that sets one.
      if (control->GetBool("ParentFont") && control->Parent()) {
        Control* source = control->Parent();
        while (source->Parent() && source->GetBool("ParentFont")) source = source->Parent();
        QWidget* source_widget = source == &form ? mirror.Window() : mirror.WidgetOf(*source);
        if (source_widget && widget->font() != source_widget->font())
          faults.push_back(name + ": not the font of " + source->Name());
      }
    }
    return faults;
  }

  static std::vector<std::string> DrawAndCheck(const fs::path& file) {
    return DrawAndCheck(ReadFile(file), file.filename().string());
  }
  static std::vector<std::string> DrawAndCheck(const std::string& text, const std::string& name) {
    lfm::FormReadOptions options;
    options.file_name = name;
    options.accept_unknown_classes = true;
    std::unique_ptr<TForm> form = lfm::ReadForm(text, options);
    QtFormMirror mirror(*form);
    form->UpdateTextLayout();  // in the window's fonts, as a page is before it is shown
    // With ZELT_SCREENSHOT_DIR set, each drawn form is also saved as a picture there.
    if (const char* dir = std::getenv("ZELT_SCREENSHOT_DIR")) {
      fs::create_directories(dir);
      mirror.Window()->grab().save(
          QString::fromStdString((fs::path(dir) / name).string() + ".png"));
    }
    return Faults(*form, mirror);
  }

  testing_support::ScopedEnv platform_;
  std::unique_ptr<UiServices> previous_;
};

TEST_F(QtFormLook, EveryCorpusFormShowsWholeLabelsFreeGroupTitlesAndInheritedFonts) {
  size_t forms = 0;
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(ZELT_SOURCE_DIR) / "tests/data/lfm-corpus")) {
    if (entry.path().extension() != ".lfm") continue;
    ++forms;
    for (const std::string& fault : DrawAndCheck(entry.path()))
      ADD_FAILURE() << entry.path().filename() << ": " << fault;
  }
  EXPECT_GT(forms, 200u);
}

// A translated heading longer than its design width, controls at the top of a group box, a
// panel's caption and bevel and a sunken static text (each wrong before). The file leaves the
// labels' AutoSize and ParentFont and the panel's bevel and alignment at their defaults.
TEST_F(QtFormLook, AGermanWelcomePageShowsItsWholeHeadingAndItsFrames) {
  fs::path file = fs::path(ZELT_SOURCE_DIR) / "tests/data/qt-look/welcome-de.lfm";
  EXPECT_EQ(DrawAndCheck(file), std::vector<std::string>{});

  lfm::FormReadOptions options;
  std::unique_ptr<TForm> form = lfm::ReadForm(ReadFile(file), options);
  QtFormMirror mirror(*form);
  form->UpdateTextLayout();
  QWidget* heading = mirror.WidgetOf(*form->FindComponent("Heading"));
  EXPECT_EQ(heading->font().pixelSize(), 15);  // the form's font, inherited
  EXPECT_GT(heading->width(), 120);

  QImage panel = mirror.WidgetOf(*form->FindComponent("Status"))->grab().toImage();
  QPalette colours = mirror.WidgetOf(*form->FindComponent("Status"))->palette();
  // Raised: light top-left, dark bottom-right.
  EXPECT_EQ(panel.pixelColor(0, 0).rgb(), colours.color(QPalette::Light).rgb());
  EXPECT_EQ(panel.pixelColor(panel.width() - 1, panel.height() - 1).rgb(),
            colours.color(QPalette::Dark).rgb());
  bool caption_drawn = false;
  QColor background = panel.pixelColor(5, panel.height() / 2);
  for (int x = panel.width() / 3; x < panel.width() * 2 / 3; ++x)
    for (int y = 5; y < panel.height() - 5; ++y)
      caption_drawn |= panel.pixelColor(x, y) != background;
  EXPECT_TRUE(caption_drawn);

  auto* size = static_cast<QLabel*>(mirror.WidgetOf(*form->FindComponent("Size")));
  EXPECT_EQ(size->frameShape(), QFrame::Panel);
  EXPECT_EQ(size->frameShadow(), QFrame::Sunken);
}

// A word-wrapped label fits the lines Qt breaks, also where a long path breaks at its slashes.
TEST_F(QtFormLook, AWrappedLabelIsAsHighAsTheLinesItIsDrawnIn) {
  const std::string form =
      "object F: TForm\n  Width = 300\n  Height = 200\n"
      "  object Body: TLabel\n    Left = 10\n    Top = 10\n    Width = 200\n"
      "    Height = 20\n    WordWrap = True\n    Caption = 'Installed in "
      "/opt/a-rather-long/folder/name/that/does/not/fit/on/one/line/Sample.'#10#10"
      "'Click Finish to close the wizard.'\n  end\nend\n";
  EXPECT_EQ(DrawAndCheck(form, "wrapped.lfm"), std::vector<std::string>{});
}

// A shape draws its figure in its brush and pen colours.
TEST_F(QtFormLook, AShapeIsDrawnFilledAndOutlined) {
  lfm::FormReadOptions options;
  std::unique_ptr<TForm> form = lfm::ReadForm(
      "object F: TForm\n  Width = 200\n  Height = 100\n"
      "  object Dot: TShape\n    Left = 10\n    Top = 10\n    Width = 60\n    Height = 40\n"
      "    Shape = stEllipse\n    Brush.Color = clRed\n    Pen.Color = clBlue\n  end\nend\n",
      options);
  QtFormMirror mirror(*form);
  QImage dot = mirror.WidgetOf(*form->FindComponent("Dot"))->grab().toImage();
  EXPECT_EQ(dot.pixelColor(30, 20).rgb(), QColor(Qt::red).rgb());  // inside
  EXPECT_NE(dot.pixelColor(1, 1).rgb(), QColor(Qt::red).rgb());    // outside the ellipse
  bool outlined = false;
  for (int x = 0; x < dot.width(); ++x)
    outlined |= dot.pixelColor(x, 20).blue() > 200 && dot.pixelColor(x, 20).red() < 60;
  EXPECT_TRUE(outlined);
}

// Controls without a window of their own (bevels, labels, images, shapes) paint beneath every
// windowed sibling, whatever the file's order: the welcome page's rule line, written after the
// navy banner, stays under it.
TEST_F(QtFormLook, GraphicControlsPaintBeneathWindowedSiblings) {
  lfm::FormReadOptions options;
  std::unique_ptr<TForm> form = lfm::ReadForm(
      "object F: TForm\n  Width = 300\n  Height = 120\n"
      "  object Banner: TPanel\n    Width = 100\n    Align = alLeft\n    BevelOuter = bvNone\n"
      "    Caption = ''\n    Color = clNavy\n    ParentColor = False\n  end\n"
      "  object Rule: TBevel\n    Left = 0\n    Top = 60\n    Height = 2\n    Width = 300\n"
      "    Shape = bsTopLine\n  end\n"
      "  object Dot: TShape\n    Left = 40\n    Top = 20\n    Width = 100\n    Height = 20\n"
      "    Brush.Color = clRed\n  end\nend\n",
      options);
  QtFormMirror mirror(*form);
  QImage window = mirror.Window()->grab().toImage();
  const QRgb navy = QColor(0, 0, 128).rgb();
  for (int y = 56; y < 66; ++y) EXPECT_EQ(window.pixelColor(50, y).rgb(), navy) << y;
  EXPECT_EQ(window.pixelColor(50, 30).rgb(), navy);                    // the shape too
  EXPECT_EQ(window.pixelColor(120, 30).rgb(), QColor(Qt::red).rgb());  // beside the panel
}

}  // namespace
}  // namespace ui::qt
