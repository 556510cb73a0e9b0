#include "dialogs/dialog_binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "dialog_fixture.h"
#include "dialogs/dialog_pool.h"
#include "dialogs/original_texts.h"
#include "engine/engine_globals.h"
#include "engine/features/feature_lists.h"
#include "engine/support/translation_lists.h"
#include "engine/variables/variable_store.h"
#include "support/temp_dir.h"
#include "utils/caption_suffix.h"
#include "utils/errors.h"

namespace dialogs_test {
namespace {

namespace fs = std::filesystem;

using dialogs::PrepareDialog;
using dialogs::RestoreDialogTexts;

constexpr const char* kBindingPage =
    "  object Folder: TEdit\n    Hint = '$INSTALLDIR$'\n  end\n"
    "  object Raw: TEdit\n    Text = '$TARGETDIR$'\n  end\n"
    "  object Target: TEdit\n    Tag = 2\n  end\n"
    "  object Agree: TCheckBox\n    Hint = 'AGREE'\n    Caption = 'I agree to $PRODUCT$'\n  end\n"
    "  object Parts: TListBox\n    Hint = 'PARTS'\n    MultiSelect = True\n"
    "    Items.Strings = (\n      'Core'\n      ''\n      'Docs'\n      'Samples'\n    )\n  end\n"
    "  object Kind: TComboBox\n    Hint = 'KIND'\n    Style = csDropDownList\n"
    "    Items.Strings = (\n      'Alpha'\n      'Beta'\n    )\n  end\n"
    "  object Address: TMemo\n    Hint = 'URL'\n  end\n"
    "  object Notes: TMemo\n    Lines.Strings = (\n      'at $TARGETDIR$'\n    )\n  end\n"
    "  object Where: TLabel\n    Caption = 'Into $TARGETDIR$'\n  end\n"
    "  object Box: TPanel\n    Caption = 'Size $SIZE$'\n  end\n"
    "  object Bar: TProgressBar\n    Tag = 1\n  end\n"
    "  object Volume: TTrackBar\n    Hint = 'VOLUME'\n    Max = 10\n  end\n"
    "  object Plain: TCheckBox\n  end\n";

// A page of a setup in examples/, loaded under the key and prepared for showing.
dialogs::PoolTemplate& ExamplePage(const std::string& key, const std::string& example,
                                   const std::string& page) {
  const std::string path =
      std::string(ZELT_SOURCE_DIR) + "/examples/" + example + "/payload/" + page + ".lfm";
  if (dialogs::LoadPoolDialog(key, path) <= 0) throw std::runtime_error("not loaded: " + path);
  PrepareDialog(key);
  return *dialogs::GetPoolDialog(key);
}

class DialogBinding : public DialogTest {
 protected:
  void SetUp() override {
    engine::DefineVariable("INSTALLDIR", "/opt//acme", "t");
    engine::DefineVariable("TARGETDIR", "/tmp//target", "t");
    engine::DefineVariable("PRODUCT", "Acme", "t");
    engine::DefineVariable("AGREE", "true", "t");
    engine::DefineVariable("PARTS", "docs$NEWLINE$CORE", "t");
    engine::DefineVariable("KIND", "BETA", "t");
    engine::DefineVariable("URL", "https://example.org/x", "t");
    engine::DefineVariable("SIZE", "1 MB", "t");
    engine::DefineVariable("PROGRESS", "250", "t");
    engine::DefineVariable("VOLUME", "7", "t");
  }
};

TEST_F(DialogBinding, ControlsTakeTheirValuesByClassTagAndHint) {
  auto& form = Load("3", "page", kBindingPage);
  PrepareDialog("3");
  struct Case {
    const char* control;
    const char* property;
    const char* value;
  } cases[] = {
      {"Folder", "Text", "/opt/acme"},    // a "$NAME$" Hint binds NAME, through CleanPath
      {"Raw", "Text", "$TARGETDIR$"},     // a non-empty design text stays unexpanded
      {"Target", "Text", "/tmp/target"},  // an empty Tag-2 edit gets the target folder
      {"Agree", "Checked", "True"},
      {"Agree", "Caption", "I agree to Acme"},
      {"Parts", "Items", "Core\nDocs\nSamples"},    // empty items removed
      {"Kind", "Text", "Beta"},                     // a drop-down list selects ignoring case
      {"Address", "Text", "https:/example.org/x"},  // a bound memo passes CleanPath
      {"Notes", "Text", "at /tmp//target"},         // an unbound memo is only expanded
      {"Notes", "ReadOnly", "True"},
      {"Address", "ReadOnly", "False"},
      {"Where", "Caption", "Into /tmp//target"},
      {"Box", "Caption", "Size 1 MB"},
      {"Bar", "Position", "100"},  // PROGRESS above 100 shows a full bar
      {"Volume", "Position", "7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Control(form, c.control).Get(c.property), c.value) << c.control << "." << c.property;
  auto& parts = static_cast<ui::model::TListBox&>(Control(form, "Parts"));
  EXPECT_TRUE(parts.Selected(0) && parts.Selected(1) && !parts.Selected(2));
  EXPECT_EQ(form.Form().Get("Caption"), "Page page" + utils::WizardCaptionSuffix());
  EXPECT_FALSE(dialogs::BindingInProgress());
}

// The user's input reaches the variable the Hint names (also when written "$NAME$"); a control
// without a Hint writes nothing.
TEST_F(DialogBinding, HandlersWriteTheVariableBindingReadFrom) {
  auto& form = Load("3", "page", kBindingPage);
  PrepareDialog("3");
  size_t variables = engine::VariableCount();
  Control(form, "Folder").Set("Text", "/srv/app");
  Control(form, "Agree").SetBool("Checked", false);
  Control(form, "Volume").SetInt("Position", 2);
  Control(form, "Plain").SetBool("Checked", true);
  EXPECT_EQ(engine::GetVariable("INSTALLDIR"), "/srv/app");
  EXPECT_FALSE(engine::VariableExists("$INSTALLDIR$"));
  EXPECT_EQ(engine::GetVariable("AGREE"), "FALSE");
  EXPECT_EQ(engine::GetVariable("VOLUME"), "2");
  EXPECT_EQ(engine::VariableCount(), variables);  // nothing under an empty name
}

// Placeholders in captions keep following their variables across displays, also in panels and
// the form, which are never restored.
TEST_F(DialogBinding, EveryDisplayStartsFromTheDesignTexts) {
  auto& form = Load("3", "page", kBindingPage);
  Load("5", "other", "");
  PrepareDialog("3");
  engine::SetVariable("TARGETDIR", "/var/new", "t");
  engine::SetVariable("SIZE", "2 MB", "t");
  RestoreDialogTexts("3");
  EXPECT_EQ(Control(form, "Where").Get("Caption"), "Into $TARGETDIR$");
  PrepareDialog("5");
  PrepareDialog("3");
  EXPECT_EQ(Control(form, "Where").Get("Caption"), "Into /var/new");
  EXPECT_EQ(Control(form, "Box").Get("Caption"), "Size 2 MB");
  EXPECT_EQ(form.Form().Get("Caption"), "Page page" + utils::WizardCaptionSuffix());
}

TEST_F(DialogBinding, AValueThatIsNoTruthValueFailsAndClearsTheBindingFlag) {
  Load("3", "page", kBindingPage);
  engine::SetVariable("AGREE", "maybe", "t");
  EXPECT_THROW(PrepareDialog("3"), utils::RuntimeError);
  EXPECT_FALSE(dialogs::BindingInProgress());
  EXPECT_THROW(PrepareDialog("99"), utils::RuntimeError);  // no such dialog
}

TEST_F(DialogBinding, ReadmeMemosTakeTheLanguageFileThenTheDefaultThenAHint) {
  auto& form = Load("1", "readme", "  object Readme: TMemo\n    Tag = 1\n  end\n");
  engine::DefineVariable("LANGUAGE", "German", "t");
  auto shown = [&] {
    PrepareDialog("1");
    return Control(form, "Readme").Get("Text");
  };
  EXPECT_EQ(shown(),
            "Add a readme.German.txt or readme.txt file to your project as a support "
            "file/creative to display it here.");
  testing_support::WriteTextFile(support_ / "readme.txt", "plain\n");
  EXPECT_EQ(shown(), "plain");
  testing_support::WriteTextFile(support_ / "readme.German.txt", "deutsch\n");
  EXPECT_EQ(shown(), "deutsch");
}

// A language file shorter than the key list means "no translation" for the missing entries.
TEST_F(DialogBinding, TranslationsComeFromTheListsAndAShortListMeansNone) {
  auto& form = Load("2", "welcome",
                    "  object Title: TLabel\n    Caption = 'Welcome'\n  end\n"
                    "  object Go: TButton\n    Caption = 'Next'\n  end\n");
  engine::TranslationLists lists;
  lists.map = {"welcome", "welcome"};
  lists.matrix = {"Title", "Go"};
  lists.texts = {"Willkommen"};  // truncated: no text for "Go"
  engine::PublishTranslations(std::move(lists));
  engine::DefineVariable("LANGUAGE", "German", "t");
  PrepareDialog("2");
  EXPECT_EQ(Control(form, "Title").Get("Caption"), "Willkommen");
  EXPECT_EQ(Control(form, "Go").Get("Caption"), "Next");
  EXPECT_EQ(dialogs::TranslatedText("welcome.LFM", "go"), "Next");
  engine::SetVariable("LANGUAGE", "", "t");
  PrepareDialog("2");
  EXPECT_EQ(Control(form, "Title").Get("Caption"), "Welcome");
  engine::PublishTranslations({});
}

}  // namespace
}  // namespace dialogs_test

namespace dialogs_test {
namespace {

// The sample setup's own pages: they load, bind, and the target page's rules keep Next
// disabled while the folder is empty.
TEST_F(DialogBinding, TheSamplePagesLoadAndFollowTheirRules) {
  engine::DefineVariable("TITLE", "Sample Setup", "t");
  auto& welcome = ExamplePage("0", "sample", "welcome");
  EXPECT_EQ(Control(welcome, "Heading").Get("Caption"), "Welcome to Sample Setup");
  auto& target = ExamplePage("1", "sample", "target");
  EXPECT_EQ(Control(target, "Folder").Get("Text"), "/tmp/target");
  EXPECT_EQ(Control(target, "NextButton").Get("Enabled"), "True");
  Control(target, "Folder").Set("Text", "");
  EXPECT_EQ(engine::GetVariable("TARGETDIR"), "");
  EXPECT_EQ(Control(target, "NextButton").Get("Enabled"), "False");
  EXPECT_EQ(Control(target, "Missing").Get("Visible"), "True");
}

}  // namespace
}  // namespace dialogs_test

namespace dialogs_test {
namespace {

// The maintenance sample's pages: the choice of repair or remove reaches the script's REPAIR
// and REMOVE, and the button says which one runs; the install page needs a folder.
TEST_F(DialogBinding, TheMaintenanceSamplePagesOfferRepairOrRemove) {
  engine::DefineVariable("TITLE", "Maintenance Sample", "t");
  engine::DefineVariable("REPAIR", "TRUE", "t");
  engine::DefineVariable("REMOVE", "FALSE", "t");
  auto& choice = ExamplePage("0", "maintenance", "maintenance");
  EXPECT_EQ(Control(choice, "Repair").Get("Checked"), "True");
  EXPECT_EQ(Control(choice, "NextButton").Get("Caption"), "Re&pair");  // not the radio's &R
  Control(choice, "Remove").Set("Checked", "True");
  Control(choice, "Remove").Fire("OnClick");
  EXPECT_EQ(engine::GetVariable("REMOVE"), "TRUE");
  EXPECT_EQ(engine::GetVariable("REPAIR"), "FALSE");
  EXPECT_EQ(Control(choice, "NextButton").Get("Caption"), "Remo&ve");

  auto& folder = ExamplePage("1", "maintenance", "folder");
  EXPECT_EQ(Control(folder, "Target").Get("Text"), "/tmp/target");
  EXPECT_EQ(Control(folder, "InstallButton").Get("Enabled"), "True");
  Control(folder, "Target").Set("Text", "");
  EXPECT_EQ(Control(folder, "InstallButton").Get("Enabled"), "False");
}

}  // namespace
}  // namespace dialogs_test

namespace dialogs_test {
namespace {

// Tag-1 feature lists and trees show the feature model; the user's check marks go back into
// it, and the description text follows the chosen feature.
TEST_F(DialogBinding, FeatureListsAndTreesShowAndChangeTheFeatureModel) {
  engine::FeatureLists& features = engine::Features();
  features.ClearComponents();
  features.DefineComponent("Program", "The program$NEWLINE$itself", true);
  features.DefineComponent("Program\\Help", "Help files", false);
  features.DefineComponent("Samples", "Examples", false);
  auto& form = Load("6", "features",
                    "  object List: TCheckListBox\n    Tag = 1\n  end\n"
                    "  object Tree: TTreeView\n    Tag = 1\n  end\n"
                    "  object About: TStaticText\n    Tag = 2\n  end\n");
  PrepareDialog("6");
  auto& list = static_cast<ui::model::TCheckListBox&>(Control(form, "List"));
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"Program", "Samples"}));
  EXPECT_TRUE(list.Checked(0));
  EXPECT_FALSE(list.Checked(1));
  auto& tree = static_cast<ui::model::TTreeView&>(Control(form, "Tree"));
  ASSERT_EQ(tree.AllNodes().size(), 3u);
  EXPECT_EQ(tree.Selected(), tree.Nodes().front().get());
  EXPECT_TRUE(tree.Nodes().front()->expanded);
  // Selecting "Help" in the tree shows its description (the first node's was shown at first).
  EXPECT_EQ(Control(form, "About").Get("Caption"), "The program\nitself");
  tree.SetSelected(tree.Nodes().front()->Children().front().get());
  EXPECT_EQ(form.selected_component, "Program\\Help");
  EXPECT_EQ(Control(form, "About").Get("Caption"), "Help files");
  // A check mark the user sets reaches the feature model.
  list.SetChecked(1, true);
  list.Fire("OnClickCheck");
  EXPECT_TRUE(features.GetComponentState("Samples"));
  features.ClearComponents();
}

// A picture named by a relative path lies in the support folder, whatever the process's current
// folder is (it is never changed); an absolute one is taken as it stands.
TEST_F(DialogBinding, PicturesResolveRelativeNamesInTheSupportFolder) {
  testing_support::WriteTextFile(support_.Path() + "/logo.png", "png");
  testing_support::TempDir elsewhere;
  testing_support::WriteTextFile(elsewhere.Path() + "/side.png", "png");
  auto& form = Load("4", "pictures",
                    "  object Logo: TImage\n  end\n  object Side: TImage\n  end\n"
                    "  object Gone: TImage\n  end\n");
  engine::DefineVariable("LOGO", "logo.png", "t");
  engine::DefineVariable("SIDE", elsewhere.Path() + "/side.png", "t");
  engine::DefineVariable("GONE", "missing.png", "t");
  const fs::path before = fs::current_path();
  PrepareDialog("4");
  auto picture = [&](const char* name) {
    return dynamic_cast<ui::model::TImage&>(Control(form, name)).PictureFile();
  };
  EXPECT_EQ(fs::path(picture("Logo")), fs::path(support_.Path()) / "logo.png");
  EXPECT_EQ(picture("Side"), elsewhere.Path() + "/side.png");
  EXPECT_EQ(picture("Gone"), "");
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
}  // namespace dialogs_test
