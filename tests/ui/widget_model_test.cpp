/*
 * Exercises the component model through its text interface. Properties are written and read as
 * form-file text, and unknown names and bad values raise utils::RuntimeError with fixed messages.
 * Sets made by code fire an event only when the value really changes. EventLog records fired
 * events by name, and Add creates a named component owned by a form; both helpers are shared by
 * the tests below. Further tests cover radio groups, list and tree selection, form ids, the form
 * observer, and components whose class has no model of its own.
 */
#include <gtest/gtest.h>

#include "ui/model/standard_classes.h"
#include "utils/errors.h"

namespace ui::model {
namespace {

// Records every event a component fires, as "Name.Event".
struct EventLog {
  // Entries are "Name.Event", in the order the events fire.
  std::vector<std::string> events;
  // Registers a handler for each event under the event's own name. The handlers keep a pointer to
  // this log, so the log has to outlive every event they catch.
  void Watch(Component& component, std::initializer_list<const char*> names) {
    for (const char* name : names)
      component.SetHandler(name, name, [this, name](Component& sender, const EventArgs&) {
        events.push_back(sender.Name() + "." + name);
      });
  }
};

template <class T>
T& Add(TForm& form, const char* name) {
  // The form creates and owns the component, so the returned reference stays valid as long as the
  // form does.
  T& control = form.Create<T>();
  control.SetName(name);
  // Only controls get a parent; if constexpr keeps SetParent from being compiled for other
  // component types.
  if constexpr (std::is_base_of_v<Control, T>) control.SetParent(&form);
  return control;
}

TEST(WidgetModel, PropertiesReadAndWriteInTheFormFileSyntax) {
  struct Case {
    const char* class_name;
    const char* property;
    const char* written;
    const char* read;
  } cases[] = {
      {"TCheckBox", "Checked", "true", "True"},
      {"TCheckBox", "checked", "FALSE", "False"},
      {"TButton", "Tag", "$1F", "31"},
      {"TButton", "Tag", "-7", "-7"},
      {"TEdit", "Text", " spaced 'quoted' ", " spaced 'quoted' "},
      {"TLabel", "Font.Color", "clRed", "clRed"},
      {"TLabel", "font.color", "$0000FF", "255"},
      {"TLabel", "Font.Style", "[fsBold, fsItalic]", "[fsBold,fsItalic]"},
      {"TLabel", "Align", "ALCLIENT", "alClient"},
      {"TComboBox", "Style", "csdropdownlist", "csDropDownList"},
      {"TListBox", "Items.Strings", "a\r\nb\nc", "a\nb\nc"},
      {"TMemo", "Lines.Strings", "one\ntwo", "one\ntwo"},
      {"TImage", "Picture.Data", "0a 0B\n1c", "0A0B1C"},
      {"TTrackBar", "Position", "4", "4"},
  };
  // Property names match in any case, and values are read back in their normal spelling. "$1F"
  // reads as 31 and "$0000FF" as 255, "\r\n" line ends become "\n", and picture bytes become
  // upper-case hex without spaces.
  for (const Case& c : cases) {
    auto component = CreateComponent(c.class_name);
    // ASSERT ends the test when CreateComponent does not know a class, because the next line
    // dereferences the result.
    ASSERT_TRUE(component) << c.class_name;
    component->Set(c.property, c.written);
    EXPECT_EQ(component->Get(c.property), c.read) << c.class_name << "." << c.property;
  }
}

TEST(WidgetModel, DefaultsAndSharedValuesAreVisibleByName) {
  TForm form;
  EXPECT_EQ(form.Get("Visible"), "False");  // a form appears only when it is shown
  TMemo memo;
  EXPECT_EQ(memo.Get("Visible"), "True");
  EXPECT_EQ(memo.Get("Tag"), "0");
  // Text and Lines share one value, split at the line break.
  memo.Set("Text", "a\nb");
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(memo.Get("Lines.Strings"), "a\nb");
  TProgressBar bar;
  EXPECT_EQ(bar.Get("Max"), "100");
  bar.SetInt("Position", 150);  // a position stays within Min..Max
  EXPECT_EQ(bar.Get("Position"), "100");
  bar.SetInt("Max", 40);
  // Lowering Max to 40 pulls the position down with it.
  EXPECT_EQ(bar.Get("Position"), "40");
}

TEST(WidgetModel, WrongTextsAndUnknownNamesRaise) {
  struct Case {
    const char* class_name;
    const char* property;
    const char* written;
    const char* message;
  } cases[] = {
      {"TCheckBox", "Checked", "maybe", "\"maybe\" is not a valid boolean value"},
      {"TButton", "Tag", "12a", "\"12a\" is an invalid integer"},
      {"TButton", "Tag", "99999999999999999999", "\"99999999999999999999\" is an invalid integer"},
      {"TLabel", "Align", "alMiddle", "\"alMiddle\" is not a valid value here"},
      {"TLabel", "Font.Style", "fsBold", "\"fsBold\" is not a valid set"},
      {"TLabel", "NoSuchThing", "1", "Unknown property \"NoSuchThing\" of TLabel"},
      {"TTimer", "Left", "1", "Unknown property \"Left\" of TTimer"},
  };
  // A 20-digit number overflows and gets the same message as a malformed one. A timer has no Left
  // property at all.
  for (const Case& c : cases) {
    auto component = CreateComponent(c.class_name);
    try {
      component->Set(c.property, c.written);
      // Reached only if Set did not raise.
      ADD_FAILURE() << c.property << " took " << c.written;
    } catch (const utils::RuntimeError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  TEdit edit;
  // A TEdit has no Caption, so reading it raises as well.
  EXPECT_THROW(edit.Get("Caption"), utils::RuntimeError);
}

// Which programmatic set fires which event, and only on a real change.
TEST(WidgetModel, ProgrammaticSetsFireTheirEventOnlyOnARealChange) {
  struct Case {
    const char* class_name;
    const char* property;
    const char* value;
    std::vector<std::string> fired;
  } cases[] = {
      {"TEdit", "Text", "x", {"C.OnChange"}},
      {"TMaskEdit", "Text", "x", {"C.OnChange"}},
      {"TLabeledEdit", "Text", "x", {"C.OnChange"}},
      {"TMemo", "Text", "x", {"C.OnChange"}},
      {"TMemo", "Lines", "x", {"C.OnChange"}},
      {"TCheckBox", "Checked", "True", {"C.OnChange", "C.OnClick"}},
      {"TRadioButton", "Checked", "True", {"C.OnChange", "C.OnClick"}},
      {"TTrackBar", "Position", "3", {"C.OnChange"}},
      {"TShellTreeView", "Path", "/tmp", {"C.OnChange"}},
      {"TComboBox", "Text", "x", {}},
      {"TListBox", "ItemIndex", "0", {}},
      {"TCheckListBox", "ItemIndex", "0", {}},
      {"TLabel", "Caption", "x", {}},
  };
  // Each class gets a fresh form and is named C, so log entries read "C.Event".
  for (const Case& c : cases) {
    TForm form;
    auto& component = static_cast<Control&>(form.Adopt(CreateComponent(c.class_name)));
    component.SetName("C");
    component.SetParent(&form);
    // Lists are filled before the log watches them. That way ItemIndex 0 names a real item, and
    // the filling itself is not recorded.
    if (component.HasProperty("Items")) component.Set("Items", "x\ny");
    EventLog log;
    for (const char* event : {"OnChange", "OnClick"})
      if (component.HasProperty(event)) log.Watch(component, {event});
    component.Set(c.property, c.value);
    // The combo box, the list boxes and the label fire nothing when set by code. A check box or
    // radio button fires OnChange before OnClick.
    EXPECT_EQ(log.events, c.fired) << c.class_name << "." << c.property;
    log.events.clear();
    component.Set(c.property, c.value);  // the same value again: no change, no event
    EXPECT_TRUE(log.events.empty()) << c.class_name << "." << c.property;
  }
}

TEST(WidgetModel, CheckingARadioButtonUnchecksItsSiblingsOnly) {
  TForm form;
  auto& group = Add<TGroupBox>(form, "Group");
  auto& a = Add<TRadioButton>(form, "A");
  auto& b = Add<TRadioButton>(form, "B");
  auto& outside = Add<TRadioButton>(form, "Outside");
  a.SetParent(&group);
  b.SetParent(&group);
  a.SetBool("Checked", true);
  outside.SetBool("Checked", true);
  EventLog log;
  log.Watch(a, {"OnChange", "OnClick"});
  log.Watch(b, {"OnChange", "OnClick"});
  b.SetBool("Checked", true);
  // B's change comes first, then A's unchecking, then B's click; A fires no click.
  EXPECT_EQ(log.events, (std::vector<std::string>{"B.OnChange", "A.OnChange", "B.OnClick"}));
  EXPECT_FALSE(a.GetBool("Checked"));
  // Outside has the form as its parent, not the group, so it stays checked.
  EXPECT_TRUE(outside.GetBool("Checked"));
}

TEST(WidgetModel, ListsSelectAndCheckByCodeWithoutEvents) {
  TForm form;
  auto& list = Add<TListBox>(form, "L");
  auto& checks = Add<TCheckListBox>(form, "K");
  auto& combo = Add<TComboBox>(form, "C");
  EventLog log;
  log.Watch(list, {"OnClick", "OnSelectionChange"});
  log.Watch(checks, {"OnClick", "OnClickCheck"});
  log.Watch(combo, {"OnChange", "OnClick"});
  list.SetItems({"a", "", "b", ""});
  // Removes the two empty strings, leaving "a" and "b".
  list.RemoveEmptyItems();
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "b"}));
  // Turning MultiSelect on lets both items be selected at once.
  list.SetBool("MultiSelect", true);
  list.SetSelected(0, true);
  list.SetSelected(1, true);
  EXPECT_TRUE(list.Selected(0) && list.Selected(1));
  checks.SetItems({"x", "y"});
  checks.SetChecked(1, true);
  EXPECT_TRUE(checks.Checked(1));
  combo.Set("Style", "csDropDownList");
  combo.SetItems({"Alpha", "Beta"});
  combo.Set("Text", "beta");  // a drop-down list takes the item equal to the text
  // The match ignores case, so "beta" finds "Beta" at index 1, and the text takes the item's
  // spelling.
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.Get("Text"), "Beta");
  combo.Set("Text", "gamma");  // no such item: nothing selected
  EXPECT_EQ(combo.ItemIndex(), -1);
  // None of the code changes above fired a watched event.
  EXPECT_TRUE(log.events.empty());
}

TEST(WidgetModel, TreeSelectionByCodeFiresChangeWithTheNode) {
  TForm form;
  auto& tree = Add<TTreeView>(form, "T");
  TreeNode& root = tree.AddNode(nullptr, "Root");
  TreeNode& leaf = tree.AddNode(&root, "Leaf");
  std::vector<const void*> nodes;
  tree.SetHandler("OnChange", "TreeView1Change",
                  [&](Component&, const EventArgs& args) { nodes.push_back(args.node); });
  tree.SetSelected(&leaf);
  // Selecting the same node again is no change and fires nothing, so exactly one entry is
  // expected.
  tree.SetSelected(&leaf);
  EXPECT_EQ(nodes, (std::vector<const void*>{&leaf}));
  // The root is listed before its child.
  EXPECT_EQ(tree.AllNodes(), (std::vector<TreeNode*>{&root, &leaf}));
}

TEST(WidgetModel, FormIdsAreNeverZeroOrMinusOneAndGoStaleWithTheForm) {
  FormId first;
  {
    TForm form;
    first = form.Id();
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, static_cast<FormId>(-1));
    // FromId maps a live form's id back to that form.
    EXPECT_EQ(TForm::FromId(first), &form);
    TForm other;
    EXPECT_NE(other.Id(), first);
  }
  // Once the form is destroyed its id finds nothing, and neither do 0 and -1.
  EXPECT_EQ(TForm::FromId(first), nullptr);
  EXPECT_EQ(TForm::FromId(0), nullptr);
  EXPECT_EQ(TForm::FromId(static_cast<FormId>(-1)), nullptr);
}

TEST(WidgetModel, ObserverHearsChangesAndTheFormsEnd) {
  struct Recorder : FormObserver {
    std::vector<std::string> seen;
    void PropertyChanged(Component& c, std::string_view p) override {
      seen.push_back(c.Name() + ":" + std::string(p));
    }
    void FormDestroyed(TForm&) override { seen.push_back("destroyed"); }
  } recorder;
  {
    TForm form;
    auto& edit = Add<TEdit>(form, "E");
    // The observer is attached after the edit was added, so creating and parenting the edit is not
    // heard.
    form.SetObserver(&recorder);
    edit.SetText("x");
    // The same text again is no change and is not reported.
    edit.SetText("x");
    edit.Set("Left", "5");
    // Releasing the edit reports a change of its Parent. Leaving the scope then destroys the form,
    // which calls FormDestroyed.
    form.Release(edit);
  }
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"E:Text", "E:Left", "E:Parent", "destroyed"}));
}

TEST(WidgetModel, GenericComponentsKeepEveryPropertyAsText) {
  // GenericComponent keeps any property as the text it was given, under the class name passed in.
  GenericComponent grid("TStringGrid");
  grid.Set("ColCount", "5");
  grid.Set("Options", "[goEditing]");
  grid.Set("Tag", "3");
  EXPECT_EQ(grid.ClassName(), "TStringGrid");
  EXPECT_EQ(grid.Get("ColCount"), "5");
  // Tag is still parsed from its text into a number.
  EXPECT_EQ(grid.Tag(), 3);
  // CreateComponent knows no TStringGrid and returns null, while class names it does know match in
  // any case.
  EXPECT_EQ(CreateComponent("TStringGrid"), nullptr);
  EXPECT_NE(CreateComponent("tlabel"), nullptr);
}

}  // namespace
}  // namespace ui::model
