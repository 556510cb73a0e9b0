/*
 * Exercises the PoolTemplate host form through the headless UI. Button tags decide what a click
 * does, and the cancel button and window close ask a scripted question. Arrow keys press the Next
 * or Back button, a full edit moves the focus, and target-folder edits are rebuilt from a chosen
 * folder. Rule loops are capped, and feature pages bind a tree or check list to the feature model.
 * Each case loads a small form text, drives it with Fire, and reads back properties, variables and
 * what the UI recorded.
 */
#include "dialogs/pool_template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "dialog_fixture.h"
#include "dialogs/dialog_binding.h"
#include "dialogs/dialog_rules.h"
#include "engine/features/feature_lists.h"
#include "engine/features/feature_space.h"
#include "engine/variables/variable_store.h"
#include "support/temp_dir.h"
#include "ui/model/control_font.h"
#include "ui/model/standard_classes.h"

namespace dialogs_test {
namespace {

using ui::model::EventArgs;

// Builds a TButton block with the given tag, wired to the shared Button1Click handler; extra lines
// go before its end, for example "    Enabled = False\n".
std::string Button(const std::string& name, int tag, const std::string& extra = "") {
  return "  object " + name + ": TButton\n    Tag = " + std::to_string(tag) +
         "\n    OnClick = Button1Click\n" + extra + "  end\n";
}

class HostForm : public DialogTest {};

TEST_F(HostForm, TagActionsEndTheDisplayWithTheirResult) {
  struct Case {
    int tag;
    int result;
    const char* custom;
  };
  // Tags 1, 2 and 5 end the display with 6, 7 and 8, and tag 5 also stores the button's name as
  // the custom result; tags 0 and 9 leave dialog_result at -1.
  const Case cases[] = {{1, 6, ""}, {2, 7, ""}, {5, 8, "Repair"}, {0, -1, ""}, {9, -1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    auto& form = Load("0", "tags", Button("Repair", c.tag));
    form.custom_result.clear();
    Control(form, "Repair").Fire("OnClick");
    EXPECT_EQ(form.dialog_result, c.result);
    EXPECT_EQ(form.custom_result, c.custom);
  }
}

TEST_F(HostForm, CancelQuestionAndTheReEnableAtTheNextPreparation) {
  engine::DefineVariable("PELK_IsCancelled", "FALSE", "t");
  auto& form = Load("0", "cancel", Button("Quit", 3));
  auto& quit = static_cast<ui::model::Control&>(Control(form, "Quit"));

  // Answering No keeps the display running and the button usable; the question is shown once,
  // owned by the form.
  ui_->ScriptAnswer(7);  // No
  quit.Fire("OnClick");
  EXPECT_EQ(form.dialog_result, -1);
  EXPECT_TRUE(quit.Enabled());
  EXPECT_EQ(engine::GetVariable("PELK_IsCancelled"), "FALSE");
  ASSERT_EQ(ui_->Shown().size(), 1U);
  EXPECT_EQ(ui_->Shown()[0].text, "Are you sure you want to cancel?");
  EXPECT_EQ(ui_->Shown()[0].flags, 292);
  EXPECT_EQ(ui_->Shown()[0].owner, form.Handle());

  ui_->ScriptAnswer(6);  // Yes
  quit.Fire("OnClick");
  EXPECT_EQ(form.dialog_result, 2);
  EXPECT_FALSE(quit.Enabled());
  EXPECT_EQ(engine::GetVariable("PELK_IsCancelled"), "TRUE");

  // Closing the window asks too, and on Yes disables the whole form.
  ui_->ScriptAnswer(6);
  EXPECT_FALSE(form.CloseQuery());
  EXPECT_FALSE(form.Form().Enabled());

  // The page shown again is usable.
  dialogs::PrepareDialog("0");
  EXPECT_TRUE(quit.Enabled());
  EXPECT_TRUE(form.Form().Enabled());

  // With allow_close set, the close goes through without a question, so the count stays at three:
  // two clicks and one close.
  form.allow_close = true;
  EXPECT_TRUE(form.CloseQuery());
  EXPECT_EQ(ui_->Shown().size(), 3U);
}

TEST_F(HostForm, ArrowKeysReachOnlyVisibleEnabledButtons) {
  // The body holds decoys: a Next-tagged button inside a hidden panel, a disabled Next-tagged
  // button, a Back button, and an edit and a check list that can take the focus. Only the extra
  // Next button added in each case changes.
  const std::string body = "  object Box: TPanel\n    Visible = False\n" + Button("InBox", 1) +
                           "  end\n" + Button("Off", 1, "    Enabled = False\n") +
                           Button("Back", 2) + "  object Name: TEdit\n  end\n" +
                           "  object Choices: TCheckListBox\n  end\n";
  struct Case {
    const char* what;
    bool next_enabled;
    const char* focused;
    int key;
    int result;
  };
  // As the case names say, 39 is the right arrow and 37 the left; while an edit or check list has
  // the focus, no result is set.
  const Case cases[] = {
      {"right: only hidden or disabled next buttons", false, nullptr, 39, -1},
      {"right: an enabled visible next button", true, nullptr, 39, 6},
      {"left: the back button", false, nullptr, 37, 7},
      {"right in a focused edit", true, "Name", 39, -1},
      {"right in a focused check list", true, "Choices", 39, -1},
      {"another key", true, nullptr, 40, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // When next_enabled is false, every tag-1 button is hidden or disabled, so the right arrow
    // finds none.
    auto& form =
        Load("0", "keys", body + Button("Next", 1, c.next_enabled ? "" : "    Visible = False\n"));
    form.Form().SetActiveControl(
        c.focused ? &static_cast<ui::model::Control&>(Control(form, c.focused)) : nullptr);
    EventArgs key;
    key.key = c.key;
    form.Form().Fire("OnKeyDown", key);
    EXPECT_EQ(form.dialog_result, c.result);
  }
}

TEST_F(HostForm, FullEditAdvancesWithinItsOwnParent) {
  auto& form = Load("0", "advance",
                    "  object Other: TEdit\n    TabOrder = 1\n  end\n"
                    "  object Box: TPanel\n    TabOrder = 0\n"
                    "    object Part1: TEdit\n      TabOrder = 0\n      MaxLength = 3\n"
                    "      Hint = 'PART1'\n      OnChange = Edit1Change\n    end\n"
                    "    object Part2: TEdit\n      TabOrder = 1\n    end\n  end\n");
  // Part1 holds at most 3 characters. 'AB' leaves the focus unset. 'ABC' fills it, stores the text
  // in PART1 and moves the focus to Part2, the next control inside Box, not to Other.
  auto& part1 = static_cast<ui::model::Control&>(Control(form, "Part1"));
  part1.Set("Text", "AB");
  EXPECT_EQ(form.Form().ActiveControl(), nullptr);
  part1.Set("Text", "ABC");
  EXPECT_EQ(engine::GetVariable("PART1"), "ABC");
  EXPECT_EQ(form.Form().ActiveControl(), &Control(form, "Part2"));
}

class TargetFolderChoice : public DialogTest {
 protected:
  testing_support::TempDir temp_;
  std::string root_ = std::filesystem::canonical(temp_.Path()).string();
};

TEST_F(TargetFolderChoice, KeepsTheTargetOnlyForAFolderThatHoldsIt) {
  std::filesystem::create_directories(root_ + "/Apps");
  std::filesystem::create_directories(root_ + "/App");
  std::filesystem::create_directories(root_ + "/Elsewhere");
  // Each case ends as the chosen folder, with its trailing slash merged, followed by Acme/; for
  // example root_/Apps/ gives root_/Apps/Acme/. App and APPS show that a text prefix or a
  // different letter case is not taken as Apps. An empty choice empties both the edit and the
  // variable.
  engine::DefineVariable("TARGETDIR", root_ + "/Apps/Acme/", "t");
  struct Case {
    std::string chosen, edit;
  };
  const Case cases[] = {
      {root_ + "/Elsewhere", root_ + "/Elsewhere/Acme/"},
      {root_ + "/Apps", root_ + "/Apps/Acme/"},   // holds it
      {root_ + "/Apps/", root_ + "/Apps/Acme/"},  // the same folder
      {root_ + "/App", root_ + "/App/Acme/"},     // a text prefix, not a folder of it
      {root_ + "/APPS", root_ + "/APPS/Acme/"},   // another folder on a case-sensitive disk
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Tag 2 marks this edit as a target-folder edit, and OnChange copies its text into the
    // variable named by the hint.
    auto& form = Load("0", "target",
                      "  object Where: TEdit\n    Tag = 2\n    Hint = 'INSTALLDIR'\n"
                      "    OnChange = Edit1Change\n  end\n");
    form.TakeTargetFolderSplit();
    form.SetTargetFolderEdits(c.chosen);
    EXPECT_EQ(Control(form, "Where").Get("Text"), c.edit);
    EXPECT_EQ(engine::GetVariable("INSTALLDIR"), c.edit);
  }
}

TEST_F(TargetFolderChoice, BrowseButtonPutsTheChosenFolderIntoTheTargetEdits) {
  engine::DefineVariable("TARGETDIR", root_ + "/Apps/Acme/", "t");
  auto& form = Load("0", "browse",
                    Button("Browse", 4) + "  object Where: TEdit\n    Tag = 2\n  end\n" +
                        Button("Custom", 6) +
                        "  object Mine: TEdit\n    Tag = 100\n"
                        "    Hint = 'CUSTOM'\n  end\n");
  form.TakeTargetFolderSplit();
  // Choosing root_ yields root_/Apps/Acme/. The tag 4 button fills the tag-2 edit. The tag 6
  // button writes the folder with a trailing slash into the tag-100 edit and its hinted variable.
  ui_->ScriptFolder(root_);
  Control(form, "Browse").Fire("OnClick");
  EXPECT_EQ(Control(form, "Where").Get("Text"), root_ + "/Apps/Acme/");
  ui_->ScriptFolder(std::nullopt);  // cancelled: nothing changes
  Control(form, "Browse").Fire("OnClick");
  EXPECT_EQ(Control(form, "Where").Get("Text"), root_ + "/Apps/Acme/");
  ui_->ScriptFolder("/srv/data");
  Control(form, "Custom").Fire("OnClick");
  EXPECT_EQ(engine::GetVariable("CUSTOM"), "/srv/data/");
  EXPECT_EQ(Control(form, "Mine").Get("Text"), "/srv/data/");
}

TEST_F(HostForm, RulesThatFightStopAfterSixteenPassesAndAgreeingRulesSettle) {
  auto& fight = Load("0", "fight",
                     "  object A: TCheckBox\n    OnClick = CheckBox1Click\n    Hint = 'A'\n  end\n",
                     "IF (A.Checked = True)  THEN  A.Checked := False;\n"
                     "IF (A.Checked = False)  THEN  A.Checked := True;\n");
  // Each pass flips A and fires its handler, so the rules never agree; the call stops at its cap
  // and answers 16 passes.
  EXPECT_EQ(dialogs::ApplyDialogRules(fight.Form(), fight.rules), 16);

  auto& settle = Load("1", "settle",
                      "  object A: TCheckBox\n    OnClick = CheckBox1Click\n    Hint = 'A'\n  end\n"
                      "  object Next: TButton\n  end\n",
                      "IF (A.Checked = True)  THEN  Next.Enabled := True;\n"
                      "IF (A.Checked = False)  THEN  Next.Enabled := False;\n");
  // Checking A runs its OnClick handler, which stores TRUE in the hinted variable A and applies
  // the rules; a later apply changes nothing and answers one pass.
  Control(settle, "A").SetBool("Checked", true);  // its handler applies the rules once
  EXPECT_EQ(Control(settle, "Next").Get("Enabled"), "True");
  EXPECT_EQ(engine::GetVariable("A"), "TRUE");
  EXPECT_EQ(dialogs::ApplyDialogRules(settle.Form(), settle.rules), 1);
}

// A feature model: Core (with Docs and Samples below it, Samples locked) and Extras.
class FeaturePage : public DialogTest {
 protected:
  void SetUp() override {
    engine::FeatureLists& model = engine::Features();
    model.ClearComponents();
    model.DefineComponent("Core", "The core$NEWLINE$of it all", false);
    model.DefineComponent("Core\\Docs", "Manuals", false);
    model.DefineComponent("Core\\Samples", "Examples", true);
    model.DefineComponent("Extras", "More", true);
    model.SetComponentSize("Core", 2048);
    model.SetComponentChoice("Core\\Samples", false);
  }
  void TearDown() override { engine::Features().ClearComponents(); }

  // Builds static texts tagged 2 to 7 with design captions, so a caption left as 'design N' shows
  // that the selection wrote nothing to that tag.
  static std::string InfoTexts() {
    std::string body;
    for (int tag = 2; tag <= 7; ++tag)
      body += "  object Info" + std::to_string(tag) +
              ": TStaticText\n    Tag = " + std::to_string(tag) + "\n    Caption = 'design " +
              std::to_string(tag) + "'\n  end\n";
    return body;
  }
  static bool State(const char* name) { return engine::Features().GetComponentState(name); }
};

TEST_F(FeaturePage, TreeSelectionFillsTheInformationTexts) {
  auto& form = Load("0", "tree", "  object Tree: TTreeView\n    Tag = 1\n  end\n" + InfoTexts());
  dialogs::PrepareDialog("0");
  auto& tree = static_cast<ui::model::TTreeView&>(Control(form, "Tree"));
  ASSERT_EQ(tree.Nodes().size(), 2U);
  EXPECT_EQ(tree.Selected(), tree.Nodes()[0].get());  // the first node, selected at binding
  EXPECT_EQ(form.selected_component, "Core");
  // The $NEWLINE$ marker in Core's description becomes a line break.
  EXPECT_EQ(Control(form, "Info2").Get("Caption"), "The core\nof it all");
  EXPECT_EQ(Control(form, "Info3").Get("Caption"), engine::SizeToText(2048));
  EXPECT_EQ(Control(form, "Info7").Get("Caption"), "design 7");  // no info text of its own
  tree.SetSelected(tree.Nodes()[0]->Children()[0].get());
  EXPECT_EQ(form.selected_component, "Core\\Docs");
  EXPECT_EQ(Control(form, "Info2").Get("Caption"), "Manuals");
}

TEST_F(FeaturePage, MenuActionsOnTheFeatureTree) {
  struct Case {
    const char* what;
    const char* node;  // path of the node the menu opens on
    int item;          // menu item chosen
    bool core, docs, samples, extras;
  };
  const Case cases[] = {
      {"install only: the node and its ancestors", "Core\\Docs", 0, true, true, true, true},
      {"entire feature: the node and every unlocked descendant", "Core", 1, true, true, true, true},
      {"entire feature unavailable: the locked subtree keeps its state", "Core", 3, false, false,
       true, true},
      {"menu dismissed", "Core", -1, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto& form = Load("0", "menu", "  object Tree: TTreeView\n    Tag = 1\n  end\n" + InfoTexts());
    dialogs::PrepareDialog("0");
    auto& tree = static_cast<ui::model::TTreeView&>(Control(form, "Tree"));
    // Rebuilds each node's path by joining its ancestors' texts with backslashes, the same form as
    // the model's names, and selects the node the case names.
    for (auto* node : tree.AllNodes()) {
      std::string path = node->Text();
      for (auto* up = node->Parent(); up; up = up->Parent()) path = up->Text() + "\\" + path;
      if (path == c.node) tree.SetSelected(node);
    }
    // The headless UI answers the next popup with this item index; the case names -1 as a
    // dismissed menu.
    ui_->ScriptMenuChoice(c.item);
    EventArgs release;
    release.node = tree.Selected();
    release.x = 5;
    tree.Fire("OnMouseUp", release);
    EXPECT_EQ(State("Core"), c.core);
    EXPECT_EQ(State("Core\\Docs"), c.docs);
    EXPECT_EQ(State("Core\\Samples"), c.samples);
    EXPECT_EQ(State("Extras"), c.extras);
    // The first node's image index follows Core's state: 1 when chosen, 0 when not.
    EXPECT_EQ(tree.Nodes()[0]->image_index, c.core ? 1 : 0);
    ASSERT_FALSE(ui_->MenusShown().empty());
    EXPECT_EQ(ui_->MenusShown().back().captions[2], "-");
    EXPECT_EQ(ui_->MenusShown().back().captions[4], "");  // hidden items
  }
}

// The menu opens where the mouse was released, in screen coordinates: a tree inside a group box
// counts from the box's client area, below its title.
TEST_F(FeaturePage, TheMenuOpensWhereTheMouseWasReleasedInsideAGroupBox) {
  auto& form = Load("0", "boxed",
                    "  object Box: TGroupBox\n    Left = 10\n    Top = 20\n    Width = 300\n"
                    "    Height = 200\n"
                    "    object Tree: TTreeView\n      Tag = 1\n      Left = 4\n      Top = 6\n"
                    "    end\n  end\n");
  dialogs::PrepareDialog("0");
  auto& tree = static_cast<ui::model::TTreeView&>(Control(form, "Tree"));
  EventArgs release;
  release.node = tree.Selected();
  release.x = 5;
  release.y = 7;
  tree.Fire("OnMouseUp", release);
  ASSERT_EQ(ui_->MenusShown().size(), 1U);
  // The expected point adds the form's position, the box offset (10, 20), the box's client origin,
  // the tree offset (4, 6) and the release point (5, 7); origin.y > 0 shows that the box title is
  // counted.
  const ui::model::Point origin =
      ui::model::ClientOrigin(static_cast<ui::model::Control&>(Control(form, "Box")));
  EXPECT_GT(origin.y, 0);
  EXPECT_EQ(ui_->MenusShown()[0].x, form.Form().GetInt("Left") + 10 + origin.x + 4 + 5);
  EXPECT_EQ(ui_->MenusShown()[0].y, form.Form().GetInt("Top") + 20 + origin.y + 6 + 7);
}

TEST_F(FeaturePage, LockedFeatureOrAReleaseBesideTheIconOpensNoMenu) {
  auto& form = Load("0", "nomenu", "  object Tree: TTreeView\n    Tag = 1\n  end\n");
  dialogs::PrepareDialog("0");
  auto& tree = static_cast<ui::model::TTreeView&>(Control(form, "Tree"));
  // Neither the locked Samples node nor a release without event data opens a menu, while key 93
  // released on the selected Extras node opens one.
  tree.SetSelected(tree.Nodes()[0]->Children()[1].get());  // Core\Samples, locked
  EventArgs release;
  release.node = tree.Selected();
  tree.Fire("OnMouseUp", release);
  tree.SetSelected(tree.Nodes()[1].get());
  tree.Fire("OnMouseUp", EventArgs{});  // not over a node's icon
  EXPECT_TRUE(ui_->MenusShown().empty());
  EventArgs menu_key;
  menu_key.key = 93;
  tree.Fire("OnKeyUp", menu_key);
  EXPECT_EQ(ui_->MenusShown().size(), 1U);
}

TEST_F(FeaturePage, FeatureCheckListWritesTheModel) {
  auto& form =
      Load("0", "checks", "  object List: TCheckListBox\n    Tag = 1\n  end\n" + InfoTexts());
  dialogs::PrepareDialog("0");
  auto& list = static_cast<ui::model::TCheckListBox&>(Control(form, "List"));
  // Only top-level features are listed, in model order; Extras starts checked and Core unchecked.
  ASSERT_THAT(list.Items(), ::testing::ElementsAre("Core", "Extras"));
  EXPECT_FALSE(State("Core"));
  EXPECT_TRUE(list.Checked(1));
  list.SetChecked(0, true);
  list.SetChecked(1, false);
  // OnClickCheck writes the items' states into the model, and checking Core also chooses its child
  // Docs.
  list.Fire("OnClickCheck");
  EXPECT_TRUE(State("Core"));
  EXPECT_TRUE(State("Core\\Docs"));
  EXPECT_FALSE(State("Extras"));
  // Selecting an item and firing OnClick updates selected_component and the info texts, as a tree
  // selection does.
  list.SetItemIndex(1);
  list.Fire("OnClick");
  EXPECT_EQ(form.selected_component, "Extras");
  EXPECT_EQ(Control(form, "Info2").Get("Caption"), "More");
}

}  // namespace
}  // namespace dialogs_test
