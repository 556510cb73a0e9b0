#include "dialogs/small_forms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dialog_fixture.h"
#include "dialogs/dialog_binding.h"
#include "dialogs/image_list_pool.h"
#include "engine/engine_globals.h"
#include "engine/features/feature_lists.h"
#include "engine/variables/variable_store.h"
#include "support/scoped_env.h"
#include "ui/headless_event_loop.h"
#include "ui/text_measurer.h"
#include "ui/ui_services.h"
#include "utils/errors.h"

namespace dialogs_test {
namespace {

using dialogs::ImageListPool;

// The main loop on a clock that only the test moves; forms made afterwards put their timers on
// it.
class OnManualClock : public DialogTest {
 protected:
  OnManualClock() {
    previous_loop_ = ui::InstallMainLoop(std::make_unique<ui::HeadlessEventLoop>(clock_));
  }
  ~OnManualClock() override {
    dialogs::FreeImageListPool();
    ui::InstallMainLoop(std::move(previous_loop_));
  }
  void Advance(int ms) {
    clock_.Advance(ui::Millis(ms));
    ui::MainLoop().ProcessMessages();
  }
  // Moves the clock in the background while a modal form waits on the main thread.
  int ShowWhileTimePasses(dialogs::SmallForm& form) {
    std::atomic<bool> done{false};
    std::thread ticker([&] {
      while (!done) {
        clock_.Advance(ui::Millis(1000));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    int result = form.ShowModal();
    done = true;
    ticker.join();
    return result;
  }

  ui::ManualClock clock_;

 private:
  std::unique_ptr<ui::EventLoop> previous_loop_;
};

TEST_F(OnManualClock, TimersThatGuardNoWorkerOnlyDisableThemselves) {
  ImageListPool& pool = dialogs::GetImageListPool();
  EXPECT_FALSE(pool.Timer("Marechal").GetBool("Enabled"));
  pool.Timer("TimerWin7").SetBool("Enabled", true);
  Advance(314);
  EXPECT_FALSE(pool.Timer("TimerWin7").GetBool("Enabled"));
}

TEST_F(OnManualClock, UnansweredRetryFormsChooseByThemselvesThreeTimesThenCancel) {
  std::vector<int> results;
  std::vector<bool> download;
  for (int i = 0; i < 4; ++i) {
    dialogs::RetryExtractForm form;
    form.Part("Extract").SetBool("Checked", true);
    form.Part("Download").SetBool("Checked", false);
    results.push_back(ShowWhileTimePasses(form));
    download.push_back(form.Download());
  }
  EXPECT_THAT(results, ::testing::ElementsAre(1, 1, 1, 2));
  EXPECT_THAT(download, ::testing::ElementsAre(true, true, true, false));

  // An answer in between starts the count again.
  for (int i = 0; i < 2; ++i) {
    dialogs::RetryDownloadForm timed_out;
    EXPECT_EQ(ShowWhileTimePasses(timed_out), 1);
  }
  dialogs::RetryDownloadForm answered;
  ui::MainLoop().Post([&] { answered.Part("BitBtn1").Fire("OnClick"); });
  EXPECT_EQ(answered.ShowModal(), 1);
  for (int i = 0; i < 3; ++i) {
    dialogs::RetryDownloadForm form;
    form.Part("Resume").SetBool("Checked", true);  // the user's choice stands
    EXPECT_EQ(ShowWhileTimePasses(form), 1);
    EXPECT_TRUE(form.Resume());
    EXPECT_EQ(form.Form().Get("Caption"), "Retry Download?");
    EXPECT_EQ(form.Part("BitBtn2").Get("Caption"), "&Cancel");
  }
  // The count is the process's: an answer now leaves it at zero for whatever asks next.
  dialogs::RetryDownloadForm answeredAgain;
  ui::MainLoop().Post([&] { answeredAgain.Part("BitBtn1").Fire("OnClick"); });
  EXPECT_EQ(answeredAgain.ShowModal(), 1);
  dialogs::RetryDownloadForm afterTheAnswer;
  EXPECT_EQ(ShowWhileTimePasses(afterTheAnswer), 1);
  dialogs::RetryDownloadForm answeredLast;
  ui::MainLoop().Post([&] { answeredLast.Part("BitBtn1").Fire("OnClick"); });
  EXPECT_EQ(answeredLast.ShowModal(), 1);
}

// A backend that answers the language form as a user would: it picks an item, then presses a
// button.
class LanguageAnswering : public ui::HeadlessUi {
 public:
  int item = -1;
  const char* button = "BitBtn1";
  std::string caption;
  void MirrorForm(ui::model::TForm& form) override {
    caption = form.Get("Caption");
    ui::MainLoop().Post([&form, this] {
      if (item >= 0)
        static_cast<ui::model::TComboBox&>(*form.FindComponent("LangCombo")).SetItemIndex(item);
      form.FindComponent(button)->Fire("OnClick");
    });
  }
};

TEST_F(DialogTest, LanguageFormAnswersTheChosenLanguageOrNothingWhenCancelled) {
  auto answering = std::make_unique<LanguageAnswering>();
  LanguageAnswering& ui = *answering;
  auto previous = ui::InstallServices(std::move(answering));
  const std::vector<std::string> languages = {"English", "Deutsch", "Français"};
  EXPECT_EQ(dialogs::ChooseSetupLanguage(languages, "deutsch"), "Deutsch");
  EXPECT_EQ(ui.caption, "Select Setup Language");
  ui.item = 2;
  EXPECT_EQ(dialogs::ChooseSetupLanguage(languages, "English"), "Français");
  ui.button = "BitBtn2";
  EXPECT_EQ(dialogs::ChooseSetupLanguage(languages, "English"), std::nullopt);
  ui::InstallServices(std::move(previous));
}

// The window's close box ends a small form as Cancel (the language form then ends the setup),
// whichever buttons it has; where windows are required and none can be shown, a form that must be
// answered raises the run's error instead of waiting for ever.
TEST_F(DialogTest, ASmallFormClosedByItsCloseBoxEndsAsCancelled) {
  class Closing : public ui::HeadlessUi {
   public:
    bool allowed = false;
    void MirrorForm(ui::model::TForm& form) override {
      ui::MainLoop().Post([&form, this] {
        ui::model::EventArgs args;
        args.allow = &allowed;
        form.Fire("OnCloseQuery", args);
      });
    }
  };
  auto closing = std::make_unique<Closing>();
  Closing& ui = *closing;
  auto previous = ui::InstallServices(std::move(closing));
  EXPECT_EQ(dialogs::ChooseSetupLanguage({"English", "Deutsch"}, "English"), std::nullopt);
  EXPECT_TRUE(ui.allowed);
  dialogs::ProxyForm proxy;  // its own buttons answer 6 and 7
  EXPECT_EQ(proxy.ShowModal(), 2);
  dialogs::FolderBrowseForm browse;
  EXPECT_EQ(browse.ShowModal(), 2);

  testing_support::ScopedEnv display("DISPLAY", std::nullopt);
  testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  testing_support::ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  ui::SetWindowsRequired(true);
  EXPECT_THROW(dialogs::ChooseSetupLanguage({"English", "Deutsch"}, "English"),
               utils::RuntimeError);
  ui::SetWindowsRequired(false);
  ui::InstallServices(std::move(previous));
}

// A wrapping label keeps the box its form gives it, whatever text it is given later (it once
// sized itself to its first, empty text and showed nothing).
TEST_F(DialogTest, AWrappingLabelKeepsItsBox) {
  dialogs::FolderBrowseForm browse;
  dialogs::ProxyForm proxy;
  for (ui::model::Component* label : {&browse.Part("Label1"), &proxy.Part("Label4")}) {
    const auto width = label->GetInt("Width"), height = label->GetInt("Height");
    EXPECT_GT(width, 200);
    label->Set("Caption", "Please locate your original setup sources to continue operation");
    EXPECT_EQ(label->GetInt("Width"), width);
    EXPECT_EQ(label->GetInt("Height"), height);
  }
}

TEST_F(DialogTest, FeatureButtonsRunTheMenuActionsOnTheMenuNode) {
  engine::FeatureLists& model = engine::Features();
  model.ClearComponents();
  model.DefineComponent("Core", "", false);
  model.DefineComponent("Core\\Docs", "", false);
  ui::model::TTreeView tree;
  auto& core = tree.AddNode(nullptr, "Core");
  core.data = 1;
  auto& docs = tree.AddNode(&core, "Docs");
  docs.data = 2;
  dialogs::GetImageListPool().popup_feature_node = &core;
  dialogs::LazPopupForm form;
  form.Part("Button2").Fire("OnClick");  // the entire feature
  EXPECT_EQ(form.modal_result, 10);
  EXPECT_TRUE(model.GetComponentState("Core\\Docs"));
  form.Part("Button3").Fire("OnClick");  // unavailable
  EXPECT_EQ(form.modal_result, 9);
  EXPECT_FALSE(model.GetComponentState("Core"));
  EXPECT_FALSE(model.GetComponentState("Core\\Docs"));
  EXPECT_EQ(docs.image_index, 0);
  model.ClearComponents();
}

// Every byte 10 pixels wide.
class FixedWidth : public ui::TextMeasurer {
 public:
  int TextWidth(std::string_view text, const ui::Font&) override {
    return static_cast<int>(text.size()) * 10;
  }
};

TEST_F(DialogTest, FileLabelOnAPageShowsTheShortenedPathOfItsInfoText) {
  FixedWidth fixed;
  ui::ScopedTextMeasurer measured(fixed);
  engine::DefineVariable("TARGETDIR", "/Applications/Acme Tools/Bin/", "t");
  auto& form =
      Load("0", "label",
           "  object Where: TFileLabel\n    Tag = 1\n    Width = 150\n  end\n"
           "  object Log: TFileLabel\n    Width = 150\n    FileName = '$TARGETDIR$setup.log'\n"
           "  end\n");
  // Bound, the path shows shortened at once, before any progress refresh.
  dialogs::PrepareDialog("0");
  EXPECT_EQ(Control(form, "Log").Get("Caption"), ".../setup.log");
  dialogs::UpdateProgressDialog("/Applications/Acme/Tools/setup.log", 0, 100, 0, false);
  EXPECT_EQ(Control(form, "Where").Get("Caption"), "");  // not on screen: nothing is refreshed
  std::string custom;
  engine::Globals().silentMode = false;
  dialogs::ShowPoolDialog("0", custom, false, false);
  dialogs::UpdateProgressDialog("/Applications/Acme/Tools/setup.log", 0, 100, 0, false);
  EXPECT_EQ(Control(form, "Where").Get("FileName"), "/Applications/Acme/Tools/setup.log");
  EXPECT_EQ(Control(form, "Where").Get("Caption"), ".../setup.log");
}

}  // namespace
}  // namespace dialogs_test
