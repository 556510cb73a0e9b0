#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/folder_snapshot.h"

// What the undo logs record is what a rollback and an uninstall can take back: targets given
// relative or with ".." levels, and names that would not fit on one line of a log.
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;
using testing_support::FolderSnapshot;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

size_t LineCount(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  size_t lines = 0;
  for (char c; in.get(c);) lines += c == '\n' ? 1 : 0;
  return lines;
}

// The four undo log files of the bundle's runs, wherever the engine cache put them.
std::vector<std::string> UndoLogFiles(const e2e::SetupBundle& bundle) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(bundle.Root()))
    if (entry.path().string().find(".native.") != std::string::npos)
      files.push_back(entry.path().string());
  return files;
}

// Targets as the user may type them, taken against the folder the run starts in. Each is
// rolled back by a failing run and, once installed, uninstalled by a run started elsewhere.
TEST(RecordedPaths, RelativeAndDottedTargetsAreRolledBackAndUninstalled) {
  for (const std::string target : {"relapp", "x/../App", "./sub/./App/"}) {
    SCOPED_TRACE(target);
    e2e::SetupBundle bundle(
        e2e::InstallOrUninstallScript(
            {e2e::kInstallFilesLine, "If\tFAIL\t5\t\tFALSE", e2e::kInstallFilesLine, "End"},
            "$RESULT$"),
        {"install_files.1 = a.txt", "install_files.1 = docs/b.txt | docs",
         "install_files.2 = missing.txt"});
    WriteTextFile(bundle.SourceFolder() + "/data/a.txt", "a");
    WriteTextFile(bundle.SourceFolder() + "/data/docs/b.txt", "b");
    bundle.Build();
    const std::string work = bundle.Root() + "/work";
    WriteTextFile(work + "/x/user.txt", "the user's");
    const auto before = FolderSnapshot(work);
    const std::string out = bundle.Root() + "/out.txt";
    bundle.SetWorkingFolder(work);

    auto run =
        bundle.Start({"/s", "TARGET=" + target, "OUT=" + out, "FAIL=1", "NATIVE_ERROR=ABORT"});
    EXPECT_EQ(run.exitCode, 16) << run.output;
    EXPECT_EQ(FolderSnapshot(work), before);

    run = bundle.Start({"/s", "TARGET=" + target, "OUT=" + out});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string installed = (fs::path(work) / target).lexically_normal().string();
    EXPECT_EQ(ReadTextFile(installed + "/docs/b.txt"), "b");

    bundle.SetWorkingFolder(bundle.Root());
    fs::remove(out);
    run = bundle.Start({"/s", "TARGET=" + target, "OUT=" + out, "UNINSTALL=1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadTextFile(out), "COMPLETE\n");
    EXPECT_EQ(FolderSnapshot(work), before);
  }
}

// A line break in a link, shortcut or INI file name can never reach the logs: the action is
// refused with its reason and the run taken back; a user's file with such a name is left where
// "Delete Files" finds it. The four logs keep one line per record, and the uninstall leaves the
// user's files beside them.
TEST(RecordedPaths, ALineBreakInANameNeverSplitsARecord) {
  e2e::SetupBundle bundle(e2e::InstallOrUninstallScript(
      {
          "Create Link\t$P$/link\t$P$/target.txt\tTRUE\t\tFALSE",
          "If\tODD_LINK\t5\t\tFALSE",
          "Create Link\t$P$/victim$NEWLINE$x\t$P$/target.txt\tTRUE\t\tFALSE",
          "End",
          "If\tODD_SHORTCUT\t5\t\tFALSE",
          "Create Shortcut\t$P$/target.txt\tvictim$NEWLINE$y\t$P$\t\t\t\t\t\t0",
          "End",
          "If\tODD_INI\t5\t\tFALSE",
          "Edit INI File\t$P$\tvictim$NEWLINE$z.ini\t0\tmain\tname\tinstalled",
          "End",
          "Delete Files\t$P$/old\t*.txt\tTRUE\tFALSE",
          "Edit INI File\t$P$\tgood.ini\t0\tmain\tname\tinstalled",
      },
      "$RESULT$"));
  bundle.Build();
  const std::string tree = bundle.Root() + "/tree";
  const std::string out = bundle.Root() + "/out.txt";
  WriteTextFile(tree + "/target.txt", "the link's target");
  WriteTextFile(tree + "/victim", "the user's victim");
  WriteTextFile(tree + "/old/a\nb.txt", "the user's odd name");
  WriteTextFile(tree + "/old/plain.txt", "deleted by the setup");
  const auto before = FolderSnapshot(tree);
  const std::vector<std::string> args = {"/s", "TARGET=" + tree, "P=" + tree, "OUT=" + out};
  // None (a rolled back first run takes its logs away) or four of one length.
  const auto logsAligned = [&] {
    const auto logs = UndoLogFiles(bundle);
    ASSERT_TRUE(logs.empty() || logs.size() == 4u) << logs.size();
    for (const auto& file : logs) EXPECT_EQ(LineCount(file), LineCount(logs[0])) << file;
  };

  for (const char* odd : {"ODD_LINK=1", "ODD_SHORTCUT=1", "ODD_INI=1"}) {
    SCOPED_TRACE(odd);
    std::vector<std::string> oddArgs = args;
    oddArgs.push_back(odd);
    auto run = bundle.Start(oddArgs);
    EXPECT_EQ(run.exitCode, 16) << run.output;
    EXPECT_THAT(bundle.TraceLines(),
                Contains(HasSubstr("A line break cannot be recorded in the undo logs")));
    EXPECT_EQ(FolderSnapshot(tree), before);
    logsAligned();
  }

  auto run = bundle.Start(args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_symlink(tree + "/link"));
  EXPECT_FALSE(fs::exists(tree + "/old/plain.txt"));
  EXPECT_EQ(ReadTextFile(tree + "/old/a\nb.txt"), "the user's odd name");
  logsAligned();
  EXPECT_EQ(UndoLogFiles(bundle).size(), 4u);

  fs::remove(out);
  std::vector<std::string> uninstall = args;
  uninstall.push_back("UNINSTALL=1");
  run = bundle.Start(uninstall);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(out), "COMPLETE\n");
  EXPECT_EQ(ReadTextFile(tree + "/victim"), "the user's victim");
  EXPECT_EQ(ReadTextFile(tree + "/old/a\nb.txt"), "the user's odd name");
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree + "/link")));
}

// A file type's name becomes a folder in the revision folder: one that would climb out of it is
// refused with its reason, and nothing is made anywhere.
TEST(RecordedPaths, AFileTypeNameThatIsNotOnePlainLevelIsRefused) {
  e2e::SetupBundle bundle(e2e::InstallOrUninstallScript(
      {"Create File Type\t../../../ftescape\t$TARGET$/t.txt\tDocument\t\t\t.x\t"}, "$RESULT$"));
  bundle.Build();
  const std::string out = bundle.Root() + "/out.txt";
  auto run = bundle.Start({"/s", "TARGET=" + bundle.Root() + "/App", "OUT=" + out});
  EXPECT_EQ(run.exitCode, 16) << run.output;
  EXPECT_THAT(bundle.TraceLines(), Contains(HasSubstr("is not one plain folder name")));
  for (const auto& entry : fs::recursive_directory_iterator(bundle.Root()))
    EXPECT_EQ(entry.path().string().find("ftescape"), std::string::npos) << entry.path();
}

}  // namespace
