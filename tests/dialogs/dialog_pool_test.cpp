#include "dialogs/dialog_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "dialog_fixture.h"
#include "dialogs/dialog_binding.h"
#include "engine/engine_globals.h"
#include "engine/hosts/progress_display.h"
#include "engine/variables/variable_store.h"
#include "support/temp_dir.h"
#include "ui/event_loop.h"
#include "utils/errors.h"

namespace dialogs_test {
namespace {

namespace fs = std::filesystem;
using dialogs::GetPoolDialog;
using dialogs::LoadPoolDialog;
using dialogs::ShowPoolDialog;

constexpr const char* kButtons =
    "  object Back: TButton\n    Tag = 2\n  end\n"
    "  object Next: TButton\n    Tag = 1\n  end\n"
    "  object Quit: TButton\n    Tag = 3\n  end\n"
    "  object Custom: TButton\n    Tag = 5\n  end\n"
    "  object Name: TEdit\n  end\n";

using DialogPool = DialogTest;

// A modal display waits in the event loop until a handler ends it; each way out answers its
// code.
TEST_F(DialogPool, ModalDisplaysAnswerTheControlThatEndedThem) {
  auto& form = Load("4", "buttons", kButtons);
  dialogs::PrepareDialog("4");
  struct Case {
    std::function<void()> act;
    std::int64_t answer;
    const char* custom;
  } cases[] = {
      {[&] { Control(form, "Next").Fire("OnClick"); }, 6, ""},
      {[&] { Control(form, "Back").Fire("OnClick"); }, 7, ""},
      {[&] { Control(form, "Custom").Fire("OnClick"); }, 8, "Custom"},
      {[&] {
         ui::model::EventArgs right;
         right.key = 39;
         form.Form().Fire("OnKeyDown", right);
       },
       6, ""},
      {[&] {
         ui_->ScriptAnswer(6);  // "Are you sure you want to cancel?" Yes
         Control(form, "Quit").Fire("OnClick");
       },
       2, ""},
  };
  for (const Case& c : cases) {
    ui::MainLoop().Post(c.act);
    std::string custom = "stale";
    EXPECT_EQ(ShowPoolDialog("4", custom, true, false), c.answer);
    EXPECT_EQ(custom, c.custom);
    EXPECT_EQ(dialogs::CurrentDialogName(), "");  // a modal display empties the shown key
  }
  EXPECT_EQ(engine::GetVariable("PELK_IsCancelled"), "TRUE");
  // Every display asked for a fresh window first.
  EXPECT_EQ(ui_->WindowsRecreated(), std::vector<std::uint64_t>(std::size(cases), form.Handle()));
  EXPECT_FALSE(static_cast<ui::model::Control&>(Control(form, "Quit")).Enabled());
  EXPECT_TRUE(form.Form().Visible());  // stays on screen until the next display or a hide
  // The right-arrow key does nothing while an edit has the focus.
  form.Form().SetActiveControl(&static_cast<ui::model::Control&>(Control(form, "Name")));
  ui::model::EventArgs right;
  right.key = 39;
  form.dialog_result = -1;
  form.Form().Fire("OnKeyDown", right);
  EXPECT_EQ(form.dialog_result, -1);
}

TEST_F(DialogPool, SilentDisplaysAnswerNextWithoutAForm) {
  engine::Globals().silentMode = true;
  std::string file = WriteDialog("quiet", "");
  LoadPoolDialog("1", file);
  fs::path before = fs::current_path();
  std::string custom;
  EXPECT_EQ(ShowPoolDialog("1", custom, true, false), 6);
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(GetPoolDialog("1")->Form().Visible());
  EXPECT_TRUE(ui_->WindowsRecreated().empty());
}

TEST_F(DialogPool, ModelessDisplaysAnswerTheHandleAndHideDialogHidesThem) {
  Load("1", "first", "");
  auto& second = Load("2", "second", "");
  std::string custom;
  std::int64_t handle = ShowPoolDialog("2", custom, false, false);
  EXPECT_EQ(handle, static_cast<std::int64_t>(second.Handle()));
  EXPECT_EQ(ui_->WindowsRecreated(), std::vector<std::uint64_t>{second.Handle()});
  EXPECT_EQ(dialogs::ModelessDialogHandle(), second.Handle());
  EXPECT_EQ(dialogs::CurrentDialogName(), "2");
  dialogs::HidePoolDialog("temp");
  EXPECT_FALSE(second.Form().Visible());
  EXPECT_EQ(dialogs::ModelessDialogHandle(), 0u);
  EXPECT_EQ(dialogs::CurrentDialogName(), "");
}

// A dialog of the previous one's size opens where that one was left; another size is centred.
TEST_F(DialogPool, DialogsOfTheSameSizeOpenWhereTheLastOneWas) {
  LoadPoolDialog("1", WriteDialog("a", "", "", 400, 300));
  LoadPoolDialog("2", WriteDialog("b", "", "", 400, 300));
  LoadPoolDialog("3", WriteDialog("c", "", "", 600, 500));
  std::string custom;
  ShowPoolDialog("1", custom, false, false);
  auto& a = GetPoolDialog("1")->Form();
  EXPECT_EQ(a.Bounds(), (ui::model::Rect{300, 250, 400, 300}));  // centred on 1000x800
  a.SetInt("Left", 10);                                          // the user moved it
  dialogs::HidePoolDialog("1");
  ShowPoolDialog("2", custom, false, false);
  auto& b = GetPoolDialog("2")->Form();
  EXPECT_EQ(b.GetInt("Left"), 10);
  EXPECT_FALSE(a.Visible());
  ShowPoolDialog("3", custom, false, false);
  EXPECT_EQ(GetPoolDialog("3")->Form().GetInt("Left"), 200);
  EXPECT_FALSE(b.Visible());  // the transition hid the dialog shown before
}

TEST_F(DialogPool, LoadingAnswersHandlesAndFailures) {
  std::int64_t handle = LoadPoolDialog("0", WriteDialog("ok", ""));
  EXPECT_EQ(handle, static_cast<std::int64_t>(GetPoolDialog("0")->Handle()));
  EXPECT_EQ(ui::model::TForm::FromId(static_cast<ui::model::FormId>(handle)),
            &GetPoolDialog("0")->Form());
  // A dialog file without its rules file is an error of the load.
  std::string norules = WriteDialog("norules", "");
  fs::remove(norules + ".qonf");
  EXPECT_THROW(LoadPoolDialog("1", norules), utils::IoError);
  EXPECT_EQ(LoadPoolDialog("2", support_ / "missing.lfm"), -1);
  EXPECT_THAT(
      dialogs::DialogFiles(),
      ::testing::ElementsAre(std::pair<std::string, std::string>{"0", support_ / "ok.lfm"},
                             std::pair<std::string, std::string>{"1", norules},
                             std::pair<std::string, std::string>{"2", support_ / "missing.lfm"}));
}

// A dialog that failed for want of its file is created later after freeing other dialogs, in
// pool order, never the one on screen; a file that is no dialog frees nothing.
TEST_F(DialogPool, EvictionRoundsSpareTheDialogOnScreen) {
  std::string late = support_ / "late.lfm";
  EXPECT_EQ(LoadPoolDialog("0", late), -1);
  auto& shown = Load("1", "shown", "");
  ui::model::FormId spare = Load("2", "spare", "").Handle();
  ui::model::FormId other = Load("3", "other", "").Handle();
  std::string custom;
  ShowPoolDialog("1", custom, false, false);
  dialogs::SetModelessDialogHandle(0);  // as after a modal display: only ShownDialogForm guards it
  WriteDialog("late", "");
  ASSERT_NE(GetPoolDialog("0"), nullptr);
  EXPECT_EQ(GetPoolDialog("1"), &shown);  // still alive
  EXPECT_TRUE(shown.Form().Visible());
  EXPECT_EQ(ui::model::TForm::FromId(spare), nullptr);  // one round freed the next two
  EXPECT_EQ(ui::model::TForm::FromId(other), nullptr);

  testing_support::WriteTextFile(support_ / "broken.lfm", "object X: TForm\n  Caption = 'x\nend\n");
  testing_support::WriteTextFile(support_ / "broken.lfm.qonf", "");
  EXPECT_EQ(LoadPoolDialog("9", support_ / "broken.lfm"), -1);
  auto* kept = GetPoolDialog("0");
  EXPECT_EQ(GetPoolDialog("9"), nullptr);
  EXPECT_EQ(GetPoolDialog("0"), kept);  // nothing was freed for it
  try {
    ShowPoolDialog("9", custom, true, false);
    ADD_FAILURE() << "a broken dialog was shown";
  } catch (const utils::RuntimeError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("No dialog available for key 9"));
    EXPECT_THAT(error.what(), ::testing::HasSubstr("Unterminated string"));
  }
}

TEST_F(DialogPool, ProgressReportsAndTheirDisplay) {
  dialogs::ReportThreadProgress("copying", 30, 3000000000LL, 0);
  EXPECT_EQ(engine::GetVariable("PELK_thMax"), "3000000000");
  EXPECT_EQ(engine::GetVariable("PELK_thProgressText"), "copying");
  dialogs::ReportThreadProgress("$IGNORE$", -1, 5, 5);  // only the tick
  EXPECT_EQ(engine::GetVariable("PELK_thProgress"), "30");
  EXPECT_EQ(engine::GetVariable("PELK_thProgressText"), "copying");
  EXPECT_FALSE(engine::GetVariable("PELK_LastDelegateTick").empty());

  auto& form = Load("1", "progress",
                    "  object Bar: TProgressBar\n    Tag = 1\n  end\n"
                    "  object Status: TStaticText\n    Tag = 1\n  end\n"
                    "  object Step: TLabel\n    Caption = 'Step $STEP$'\n  end\n");
  engine::DefineVariable("STEP", "1", "t");
  dialogs::PrepareDialog("1");
  std::string custom;
  ShowPoolDialog("1", custom, false, false);
  engine::SetVariable("STEP", "2", "t");
  engine::SetVariable("PELK_IsCancelled", "TRUE", "t");
  dialogs::UpdateProgressDialog("$PELK$", 0, 0, 0, true);
  EXPECT_EQ(engine::GetVariable("PELK_thCancelled"), "TRUE");
  EXPECT_EQ(Control(form, "Bar").Get("Max"), "2929687");  // 3,000,000,000 / 1024
  EXPECT_EQ(Control(form, "Bar").Get("Position"), "0");
  EXPECT_EQ(Control(form, "Status").Get("Caption"), "copying");
  EXPECT_EQ(Control(form, "Step").Get("Caption"), "Step 2");
  dialogs::UpdateProgressDialog("half", 2147483647, 2147483647, 0, false);
  EXPECT_EQ(Control(form, "Bar").Get("Max"), "2147483647");
  EXPECT_EQ(Control(form, "Bar").Get("Position"), "2147483647");
}

// Reports, bars and the binding read a progress value alike: decimal digits with an optional
// sign, nothing around them ("$28" was 40 for the bars, " 40" was 40 for the reports).
TEST_F(DialogPool, EveryProgressValueIsReadByTheSameRules) {
  auto& form = Load("1", "progress",
                    "  object Percent: TProgressBar\n    Tag = 100\n    Hint = 'PCT'\n  end\n");
  std::string custom;
  ShowPoolDialog("1", custom, false, false);
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"40", 40},
      {"+40", 40},
      {"-1", -1},
      {"$28", std::nullopt},
      {"0x28", std::nullopt},
      {" 40", std::nullopt},
      {"40 ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    EXPECT_EQ(engine::ProgressInteger(text), expected);
    engine::DefineVariable("PCT", text, "t");
    dialogs::UpdateProgressDialog("x", 0, 100, 0, false);
    EXPECT_EQ(Control(form, "Percent").Get("Position"),
              expected ? std::to_string(std::clamp<std::int64_t>(*expected, 0, 100)) : "100");
    engine::SetVariable("PELK_thProgress", text, "t");
    dialogs::ReportThreadProgress("$PELK$", 0, 0, 0);
    EXPECT_EQ(engine::GetVariable("PELK_thProgress"), std::to_string(expected.value_or(0)));
  }
}

TEST(TextModeButton, AnswersPerTag) {
  engine::ClearVariables();
  struct Case {
    std::int64_t tag;
    int answer;
    const char* custom;
  } cases[] = {{-1, 6, ""}, {1, 6, ""},     {2, 7, ""}, {3, 2, ""},
               {0, 2, ""},  {5, 8, "Mine"}, {7, 6, ""}};
  for (const Case& c : cases) {
    std::string custom = "old";
    EXPECT_EQ(dialogs::TextModeButtonResult(c.tag, "Mine", custom), c.answer) << c.tag;
    EXPECT_EQ(custom, c.custom) << c.tag;
  }
  EXPECT_EQ(engine::GetVariable("PELK_IsCancelled"), "TRUE");
  engine::ClearVariables();
}

}  // namespace
}  // namespace dialogs_test

namespace dialogs_test {
namespace {

// With FX "SLIDE" or "FADE" the old dialog is made transparent before it is hidden and opaque
// again afterwards; any other text (also "slide") hides it plainly.
TEST_F(DialogPool, TransitionsBlendOutTheOldDialogOnlyForExactEffectNames) {
  struct Recorder : ui::model::FormObserver {
    std::vector<std::string> seen;
    void PropertyChanged(ui::model::Component& c, std::string_view p) override {
      seen.push_back(std::string(p) + "=" + c.Get(p));
    }
    void FormDestroyed(ui::model::TForm&) override {}
  };
  for (const char* fx : {"SLIDE", "FADE", "slide"}) {
    dialogs::InitDialogPool(support_.Path() + "/", true);
    engine::SetVariable("FX", fx, "t");
    auto& old = Load("1", "old", "");
    Load("2", "new", "");
    std::string custom;
    ShowPoolDialog("1", custom, false, false);
    Recorder recorder;
    old.Form().SetObserver(&recorder);
    ShowPoolDialog("2", custom, false, false);
    old.Form().SetObserver(nullptr);
    std::vector<std::string> blended = {"AlphaBlendValue=0", "AlphaBlend=True", "Visible=False",
                                        "AlphaBlendValue=255", "AlphaBlend=False"};
    if (std::string(fx) == "slide") blended = {"Visible=False"};
    EXPECT_EQ(recorder.seen, blended) << fx;
  }
}

// After a modal display "Hide Dialog" (key "temp") finds nothing to hide.
TEST_F(DialogPool, HideAfterAModalDisplayHidesNothing) {
  auto& form = Load("1", "modal", kButtons);
  dialogs::PrepareDialog("1");
  ui::MainLoop().Post([&] { Control(form, "Next").Fire("OnClick"); });
  std::string custom;
  ASSERT_EQ(ShowPoolDialog("1", custom, true, false), 6);
  dialogs::HidePoolDialog("temp");
  EXPECT_TRUE(form.Form().Visible());
}

}  // namespace
}  // namespace dialogs_test
