// The component library's defaults that form files rely on by leaving them out, and the controls
// that fit themselves to their text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/lfm/form_reader.h"
#include "ui/model/control_font.h"
#include "ui/model/shortened_path.h"
#include "ui/model/standard_classes.h"
#include "ui/text_measurer.h"

namespace ui::model {
namespace {

// Every character 10 pixels wide, every line 16 pixels high, whatever the font; a bold font
// draws 12 pixels a character, so that tests see which font was measured.
class FixedMetrics : public TextMeasurer {
 public:
  // Width is the character count times 10, or times 12 in bold. So "Hello world" gives 110 and
  // bold "abc" gives 36, the numbers the tests below expect.
  int TextWidth(std::string_view text, const Font& font) override {
    return static_cast<int>(text.size()) * (font.bold ? 12 : 10);
  }
  // Every line is 16 high, so a label's height is 16 times its line count: two lines give 32 and
  // three give 48.
  int LineHeight(const Font&) override { return 16; }
};

// Each test reads its form while this fixture's measurer is in force, so every size it checks
// comes from FixedMetrics.
class TextFitting : public ::testing::Test {
 protected:
  // Wraps the children in a 400 by 300 form. form_props lands after the form's size and before the
  // children, so the form's own font and colour are set before the children are read.
  std::unique_ptr<TForm> Read(const std::string& body, const std::string& form_props = "") {
    return lfm::ReadForm(
        "object F: TForm\n  Width = 400\n  Height = 300\n" + form_props + body + "end\n", {});
  }
  // Looks a component up by name and treats it as a Control. The name must exist and must name a
  // control, since the result is dereferenced and cast without a check.
  Control& Part(TForm& form, const char* name) {
    return static_cast<Control&>(*form.FindComponent(name));
  }
  FixedMetrics metrics_;
  // Declared after metrics_, so it is built after the object it refers to and torn down before it.
  ScopedTextMeasurer measured_{metrics_};
};

TEST_F(TextFitting, DefaultsAreTheComponentLibrarysWhereFormFilesLeaveThemOut) {
  auto form = Read(
      "  object L: TLabel\n  end\n  object S: TStaticText\n  end\n  object P: TPanel\n  end\n"
      "  object E: TEdit\n  end\n  object M: TMemo\n  end\n  object C: TComboBox\n  end\n"
      "  object B: TCheckBox\n  end\n  object G: TGroupBox\n  end\n  object T: TTreeView\n  end\n"
      "  object Btn: TButton\n  end\n");
  struct Case {
    const char* control;
    const char* property;
    const char* value;
  };
  const Case cases[] = {
      {"L", "AutoSize", "True"},      {"S", "AutoSize", "False"},
      {"P", "AutoSize", "False"},     {"P", "BevelOuter", "bvRaised"},
      {"P", "BevelInner", "bvNone"},  {"P", "ShowCaption", "True"},
      {"P", "Alignment", "taCenter"}, {"S", "BorderStyle", "sbsNone"},
      {"L", "ParentFont", "True"},    {"E", "ParentFont", "True"},
      {"F", "ParentFont", "False"},   {"L", "ParentColor", "True"},
      {"B", "ParentColor", "True"},   {"G", "ParentColor", "True"},
      {"E", "ParentColor", "False"},  {"M", "ParentColor", "False"},
      {"C", "ParentColor", "False"},  {"T", "ParentColor", "False"},
      {"F", "ParentColor", "False"},  {"Btn", "ParentColor", "False"},
  };
  // The streamed control and property name tell which case failed.
  for (const Case& c : cases)
    EXPECT_EQ(form->FindComponent(c.control)->Get(c.property), c.value)
        << c.control << "." << c.property;
}

TEST_F(TextFitting, AnAutoSizedLabelTakesTheSizeOfItsTextAfterTheFileWasRead) {
  // The designer's Width and Height come before the caption in the file and are too small.
  auto form = Read(
      "  object Plain: TLabel\n    Left = 10\n    Width = 20\n    Height = 5\n"
      "    Caption = 'Hello world'\n  end\n"
      "  object Fixed: TLabel\n    Width = 20\n    Height = 5\n    AutoSize = False\n"
      "    Caption = 'Hello world'\n  end\n"
      "  object Accel: TLabel\n    Caption = '&Next && last'\n  end\n"
      "  object Lines: TLabel\n    Caption = 'one'#10'three'\n  end\n"
      "  object Bold: TLabel\n    Caption = 'abc'\n    Font.Style = [fsBold]\n  end\n"
      "  object Right: TLabel\n    Left = 300\n    Width = 50\n    Anchors = [akTop, akRight]\n"
      "    Caption = 'abcdefg'\n  end\n"
      "  object Wrapped: TLabel\n    Width = 60\n    WordWrap = True\n"
      "    Caption = 'aa bb cc dd ee'\n  end\n"
      "  object Top: TLabel\n    Width = 77\n    Align = alTop\n    Caption = 'abc'\n  end\n");
  struct Case {
    const char* name;
    Rect bounds;
  };
  // Plain keeps Left 10 and takes 11 characters times 10, so 110 by 16. Accel shows "Next & last",
  // also 11 characters. Lines is as wide as "three" (50) and two lines high. Right keeps its right
  // edge at 300 + 50 = 350, so at 70 wide it starts at 280. Wrapped keeps 60 and breaks into "aa
  // bb", "cc dd" and "ee", three lines of 16. Fixed keeps the file's 20 by 5, and Top keeps the
  // file's width of 77.
  const Case cases[] = {
      {"Plain", {10, 0, 110, 16}}, {"Fixed", {0, 0, 20, 5}}, {"Accel", {0, 0, 110, 16}},
      {"Lines", {0, 0, 50, 32}},   {"Bold", {0, 0, 36, 16}}, {"Right", {280, 0, 70, 16}},
      {"Wrapped", {0, 0, 60, 48}}, {"Top", {0, 0, 77, 16}},
  };
  for (const Case& c : cases) EXPECT_EQ(Part(*form, c.name).Bounds(), c.bounds) << c.name;

  // A new caption, switching auto-sizing on and a new width (wrapping) fit it again.
  Part(*form, "Plain").SetCaption("Hi");
  // "Hi" is 2 characters, so 20 pixels.
  EXPECT_EQ(Part(*form, "Plain").Bounds().width, 20);
  Part(*form, "Fixed").SetBool("AutoSize", true);
  // Switching AutoSize on fits Fixed to "Hello world", which is 110 wide.
  EXPECT_EQ(Part(*form, "Fixed").Bounds().width, 110);
  Part(*form, "Wrapped").SetInt("Width", 200);
  // At 200 wide the whole 14-character caption (140) fits on one line, 16 high.
  EXPECT_EQ(Part(*form, "Wrapped").Bounds().height, 16);
}

TEST_F(TextFitting, ControlsTakeTheirParentsFontAndColourUnlessTheyHaveTheirOwn) {
  auto form = Read(
      "  object Group: TGroupBox\n"
      "    object Inner: TLabel\n      Caption = 'abc'\n    end\n"
      "    object Own: TLabel\n      Caption = 'abc'\n      Font.Height = -11\n"
      "      Font.Name = 'Serif'\n      ParentFont = False\n    end\n"
      "    object Edit: TEdit\n    end\n"
      "  end\n",
      "  Color = clWhite\n  Font.Height = -20\n  Font.Name = 'Sans'\n");
  Control& inner = Part(*form, "Inner");
  Control& own = Part(*form, "Own");
  // Inner has no font of its own, so it shows the form's Font.Height of -20 and its name, passed
  // down through the group box.
  EXPECT_EQ(ControlFont(inner).size, -20);
  EXPECT_EQ(ControlFont(inner).name, "Sans");
  EXPECT_EQ(inner.Get("Font.Name"), "Sans");  // rules read what is drawn
  EXPECT_EQ(ControlFont(own).size, -11);
  EXPECT_EQ(ControlColor(inner), "clWhite");
  EXPECT_EQ(ControlColor(Part(*form, "Group")), "clWhite");
  // An edit defaults to ParentColor False, so it shows clDefault rather than the form's clWhite.
  EXPECT_EQ(ControlColor(Part(*form, "Edit")), "clDefault");

  // The form's new font and colour reach the inheriting controls at any depth, and the
  // observer hears of them; the control with a font of its own keeps it.
  struct Recorder : FormObserver {
    std::vector<std::string> seen;
    void PropertyChanged(Component& c, std::string_view p) override {
      seen.push_back(c.Name() + ":" + std::string(p));
    }
    void FormDestroyed(TForm&) override {}
  } recorder;
  // The observer is attached only around the two sets, so reading the file is not recorded.
  form->SetObserver(&recorder);
  form->Set("Font.Style", "[fsBold]");
  form->Set("Color", "clYellow");
  form->SetObserver(nullptr);
  // The font change reaches Inner through Group. Edit still follows its parent's font, though not
  // its colour.
  EXPECT_THAT(recorder.seen, ::testing::IsSupersetOf({"Group:Font", "Inner:Font", "Edit:Font",
                                                      "Group:Color", "Inner:Color"}));
  EXPECT_THAT(recorder.seen, ::testing::Not(::testing::Contains("Own:Font")));
  EXPECT_THAT(recorder.seen, ::testing::Not(::testing::Contains("Edit:Color")));
  EXPECT_TRUE(ControlFont(inner).bold);
  EXPECT_EQ(inner.Bounds().width, 36);  // measured again in the bold font
  EXPECT_FALSE(ControlFont(own).bold);
  EXPECT_EQ(ControlColor(inner), "clYellow");

  // A font property set on an inheriting control starts from the font it showed.
  inner.Set("Font.Color", "clRed");
  // Setting one font property on an inheriting control turns ParentFont off. It first copies the
  // font the control showed (size -20, bold) and only then changes the colour.
  EXPECT_EQ(inner.Get("ParentFont"), "False");
  EXPECT_EQ(ControlFont(inner).size, -20);
  EXPECT_TRUE(ControlFont(inner).bold);
  EXPECT_EQ(ControlFont(inner).color, "clRed");
  form->Set("Font.Height", "-30");
  // With ParentFont off, the form's new height of -30 no longer reaches Inner.
  EXPECT_EQ(ControlFont(inner).size, -20);
  inner.Set("Color", "clBlue");
  // In the same way, a colour of its own switches ParentColor off, so the form's clGreen is
  // ignored.
  EXPECT_EQ(inner.Get("ParentColor"), "False");
  form->Set("Color", "clGreen");
  EXPECT_EQ(ControlColor(inner), "clBlue");
}

TEST_F(TextFitting, AGroupBoxsClientAreaLiesBelowItsTitle) {
  auto form = Read("  object G: TGroupBox\n  end\n  object P: TPanel\n  end\n");
  // A group box's children start 2 across and 16 down from its corner, below the title. A panel's
  // children start at its corner.
  EXPECT_EQ(ClientOrigin(Part(*form, "G")), (Point{2, 16}));
  EXPECT_EQ(ClientOrigin(Part(*form, "P")), (Point{0, 0}));
}

TEST_F(TextFitting, AFileLabelShowsItsShortenedPathAsSoonAsItsFileNameIsSet) {
  // A width of 150 holds ".../setup.log", 13 characters or 130 pixels.
  auto form = Read("  object Where: TFileLabel\n    Width = 150\n  end\n");
  Control& label = Part(*form, "Where");
  // A file label does not size itself to its text, so its Width decides how much of the path
  // shows.
  EXPECT_EQ(label.Get("AutoSize"), "False");
  label.Set("FileName", "/Applications/Acme/Tools/setup.log");
  EXPECT_EQ(label.Caption(), ".../setup.log");
  label.SetInt("Width", 190);
  // At 190 the 19-character ".../Tools/setup.log" fits exactly.
  EXPECT_EQ(label.Caption(), ".../Tools/setup.log");
  label.Set("Direction", "drFromRight");
  label.SetInt("Width", 160);
  // Shortening from the right keeps the root: "/.../setup.log" is 14 characters, 140 pixels within
  // 160.
  EXPECT_EQ(label.Caption(), "/.../setup.log");
  label.Set("Font.Style", "[fsBold]");  // wider letters: less fits
  // In bold, "/.../setup.log" takes 14 × 12 = 168, more than 160, while ".../setup.log" takes 156.
  EXPECT_EQ(label.Caption(), ".../setup.log");
}

TEST(ShortenedPath, ShortensThePathToItsWidth) {
  // Measures 10 pixels a character, the same as FixedMetrics, but with no font.
  auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
  using Direction = ShortenedPath::Direction;
  struct Case {
    const char* path;
    int width;
    Direction direction;
    const char* shown;
  };
  // At 100, ".../file.txt" (120) is too wide, so only "file.txt" (80) shows. At 230,
  // ".../Projects/file.txt" (210) fits but ".../me/Projects/file.txt" (240) does not.
  const Case cases[] = {
      {"/a/file.txt", 200, Direction::kFromLeft, "/a/file.txt"},  // fits
      {"/Users/me/Projects/file.txt", 100, Direction::kFromLeft, "file.txt"},
      {"/Users/me/Projects/file.txt", 130, Direction::kFromLeft, ".../file.txt"},
      {"/Users/me/Projects/file.txt", 230, Direction::kFromLeft, ".../Projects/file.txt"},
      {"/Users/me/Projects/file.txt", 260, Direction::kFromLeft, ".../me/Projects/file.txt"},
      {"/Users/me/Projects/file.txt", 230, Direction::kFromRight, "/Users/me/.../file.txt"},
      {"C:/Users/me/Projects/file.txt", 180, Direction::kFromLeft, "C:/.../file.txt"},
      {"C:/Users/me/Projects/file.txt", 240, Direction::kFromLeft, "C:/.../Projects/file.txt"},
      {"C:/Users/me/Projects/file.txt", 150, Direction::kFromRight, ".../file.txt"},  // no room
      {"C:/Users/me/Projects/file.txt", 210, Direction::kFromRight, "C:/Users/.../file.txt"},
      {"", 10, Direction::kFromLeft, ""},
  };
  for (const auto& c : cases) {
    // Puts the path and width into any failure from this pass.
    SCOPED_TRACE(std::string(c.path) + " in " + std::to_string(c.width));
    ShortenedPath label;
    label.SetFileName(c.path);
    label.SetDirection(c.direction);
    EXPECT_EQ(label.DisplayText(c.width, measure), c.shown);
  }
  // Empty parts are kept for a leading, doubled or trailing separator.
  EXPECT_THAT(SplitPathParts("/a//b/", "/"), ::testing::ElementsAre("", "a", "", "b", ""));
}

}  // namespace
}  // namespace ui::model
