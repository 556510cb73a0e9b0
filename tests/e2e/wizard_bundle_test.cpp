#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A wizard of four pages in a real bundle, run silently: every page is pre-loaded from the
// bundle's payload and answers next, a modeless progress page leaves no window handle behind,
// and the script writes what it saw to a file.
TEST(WizardBundle, SilentRunWalksThroughEveryPageAndWritesTheAnswers) {
  e2e::SetupBundle bundle({
      "Set Variable\tPRODUCT\tAcme",
      "Define Component\tCore\tTRUE\tThe core files",
      "Wizard Loop",
      "Display Dialog\twelcome\tR1\tTRUE\t\t\t",
      "Display Dialog\tlicense\tR2\tTRUE\t\t\t",
      "Display Dialog\ttarget\tR3\tTRUE\t\t\t",
      "Display Dialog\tfeatures\tR4\tTRUE\t\t\t",
      "End",
      "Display Dialog\twelcome\tR5\tFALSE\t\t\t",
      "Set Variable\tPROGRESS\t50",
      "Hide Dialog",
      "Set Variable\tBOX\tuntouched",
      "MessageBox\tDone\tAll set\t0\t1\tBOX",
      "Write to Text File\t$OUTDIR$answers.txt\t$R1$ $R2$ $R3$ $R4$ $R5$ $WINDOWHANDLE$ "
      "$BOX$\tFALSE",
  });
  fs::create_directories(bundle.SourceFolder() + "/payload");
  for (const auto& page : fs::directory_iterator(fs::path(ZELT_SOURCE_DIR) / "tests/data/wizard"))
    fs::copy_file(page.path(),
                  bundle.SourceFolder() + "/payload/" + page.path().filename().string());
  bundle.Build();
  testing_support::TempDir out;
  auto run = bundle.Start({"/s", "OUTDIR=" + out.Path() + "/"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(testing_support::ReadTextFile(out.Path() + "/answers.txt"),
            "NEXT NEXT NEXT NEXT NEXT 0 untouched\n");
  for (const auto& line : bundle.TraceLines())
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("Dialog not loaded")));
}

// Without a display and without /s nobody can answer a page: the run ends with a clear error
// instead of waiting for ever, and nothing after the page runs.
TEST(WizardBundle, APageWithoutADisplayEndsTheRunInsteadOfWaiting) {
  e2e::SetupBundle bundle({
      "Display Dialog\twelcome\tR1\tTRUE\t\t\t",
      "Write to Text File\t$OUTDIR$after.txt\treached\tFALSE",
  });
  fs::create_directories(bundle.SourceFolder() + "/payload");
  for (const char* name : {"welcome.lfm", "welcome.lfm.qonf"})
    fs::copy_file(fs::path(ZELT_SOURCE_DIR) / "tests/data/wizard" / name,
                  bundle.SourceFolder() + "/payload/" + name);
  bundle.Build();
  testing_support::TempDir out;
  auto run = bundle.Start({"OUTDIR=" + out.Path() + "/"});
  EXPECT_EQ(run.exitCode, 11) << run.output;
  EXPECT_THAT(run.output, ::testing::HasSubstr("no display is available"));
  EXPECT_FALSE(fs::exists(out.Path() + "/after.txt"));
  EXPECT_THAT(bundle.TempFolderEntries(), ::testing::IsEmpty());
}

}  // namespace

// Without a display and without /s, a question nobody can answer ends the run as a page does (a
// "MessageBox" question no longer answers Yes by itself, the language form no longer waits for
// ever); a box with OK alone goes to standard error and the run goes on.
TEST(WizardBundle, QuestionsWithoutADisplayEndTheRunAndOkBoxesGoToStandardError) {
  const std::string noDisplay =
      "The wizard cannot be shown: no display is available. Run the setup with /s to install "
      "silently.";
  const std::string after = "Write to Text File\t$OUTDIR$after.txt\t$BOX$\tFALSE";
  const struct {
    const char* what;
    std::vector<std::string> script;
    bool askLanguage;
    int exitCode;
    const char* output;
  } cases[] = {
      {"OK box", {"MessageBox\tNote\tAll set\t0\t1\tBOX", after}, false, 0, "Note: All set"},
      {"Yes/No question", {"MessageBox\tAsk\tGo on?\t1\t4\tBOX", after}, false, 11, ""},
      {"Abort/Retry/Ignore", {"MessageBox\tAsk\tFailed\t3\t0\tBOX", after}, false, 11, ""},
      {"language form", {after}, true, 11, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> conf;
    if (c.askLanguage) conf = {"ask_language = TRUE", "default_language = English"};
    e2e::SetupBundle bundle(c.script, conf);
    if (c.askLanguage) {
      fs::create_directories(bundle.SourceFolder() + "/payload");
      for (const char* name : {"Test Setup.mtx", "translations.English", "translations.Deutsch",
                               "translations.Map", "translations.Original"})
        testing_support::WriteTextFile(bundle.SourceFolder() + "/payload/" + name, "x\n");
    }
    bundle.Build();
    testing_support::TempDir out;
    auto run = bundle.Start({"OUTDIR=" + out.Path() + "/"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr(c.exitCode == 0 ? c.output : noDisplay));
    EXPECT_EQ(fs::exists(out.Path() + "/after.txt"), c.exitCode == 0);
  }
}
