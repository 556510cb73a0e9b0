/*
 * Runs one script of native file actions through a bundle the real builder makes, in a tree the
 * fixture fills with sources and with the user's own files at the places the actions write to. The
 * constructor builds the bundle and seeds the tree, Run passes the tree as P, the result file as
 * OUT and always-overwrite settings, and each test starts one run. A plain run must leave every
 * action's result and no rollback leftovers. A run with FAIL and NATIVE_ERROR=ABORT must put the
 * tree back exactly as its snapshot before the run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/file_mode.h"
#include "support/folder_snapshot.h"
#include "utils/ini_file.h"

// Copies, moves, links, shortcuts, a file type, INI edits and deleted files made through the real
// runtime; a later step that fails with ABORT takes every one of them back, user files with their
// old bytes.
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing_support::FolderSnapshot;
using testing_support::ModeBitsOf;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

// $P$ and $OUT$ come from the command line. The Install Files line runs only inside the If on
// FAIL, and the bundle's one listed file, missing.txt, is never written into the sources. "done"
// is written last, so OUT exists only when the run got past every action.
const std::vector<std::string> kScript = {
    "Copy/Move Local Files\t$P$/src\t*\t$P$/Product/copied\t\tTRUE|FALSE\tx|TRUE",
    "Copy/Move Local Files\t$P$/outbox\t*.txt\t$P$/Product/moved\t\tFALSE\tx|FALSE",
    "Create Link\t$P$/Product/link\t$P$/Product/copied/a.txt\tTRUE\t\tFALSE",
    "Create Link\t$P$/Product/hard\t$P$/Product/copied/a.txt\tFALSE\t\tFALSE",
    "Create Shortcut\t$P$/Product/copied/a.txt\tApp\t$P$/Menu\t\t\t\t\t\t0",
    "Create Shortcut\t$P$/Product/copied/a.txt\tLauncher\t$P$/Menu\t\t--open\t\t\t\t0",
    "Create File Type\tMy Doc\t$P$/Product/copied/a.txt\tDocument\t\t\t.mydoc\t",
    "Edit INI File\t$P$/Product\tsettings.ini\t0\tmain\tname\tinstalled",
    "Edit INI File\t$P$/Product\tsettings.ini\t3\tmain\tlist\tx",
    "Edit INI File\t$P$/Product\tnew.ini\t0\tmain\tname\tinstalled",
    "Delete Files\t$P$/Product/logs\t*.log\tTRUE\tFALSE",
    "If\tFAIL\t5\t\tFALSE",  // defined: given on the command line
    "Install Files\t\t\t$P$/Product\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\tFALSE\tFALSE",
    "End",
    "Write to Text File\t$OUT$\tdone\tFALSE",
};

class NativeFileActions : public testing::Test {
 protected:
  // The modes 0640 and 0755 differ, so a copy that dropped a file's mode would fail the first
  // test. The relative symlink alias must arrive as the same "a.txt", not resolved.
  NativeFileActions() : bundle(kScript, {"install_files.1 = missing.txt"}) {
    bundle.Build();
    WriteTextFile(parent + "/src/a.txt", "a");
    fs::permissions(parent + "/src/a.txt", static_cast<fs::perms>(0640));
    WriteTextFile(parent + "/src/sub/tool", "tool");
    fs::permissions(parent + "/src/sub/tool", static_cast<fs::perms>(0755));
    fs::create_symlink("a.txt", parent + "/src/alias");
    WriteTextFile(parent + "/outbox/m.txt", "moved");
    // The user's own files where the actions put theirs.
    WriteTextFile(parent + "/Product/copied/a.txt", "the user's a");
    // These regular files sit where the links and the App shortcut go. An aborted run must bring
    // them back as files with these bytes.
    WriteTextFile(parent + "/Product/link", "the user's link file");
    WriteTextFile(parent + "/Menu/App", "the user's menu entry");
    // CR LF line ends and no last line end: only the old bytes themselves compare equal.
    WriteTextFile(parent + "/Product/settings.ini",
                  "; the user's notes\r\n[main]\r\nname=user\r\nlist=a, b\r\n[other]\r\nk=v");
    WriteTextFile(parent + "/Product/logs/a.log", "first log");
    // The length 9 is given because the literal holds a NUL: 1 NUL, 6 letters, 0xff and the
    // newline. Its mode 0600 is checked again after the rollback.
    WriteTextFile(parent + "/Product/logs/b.log", std::string("\0binary\xff\n", 9));
    fs::permissions(parent + "/Product/logs/b.log", static_cast<fs::perms>(0600));
    // keep.txt does not match *.log, and sub/c.log lies below the folder: the Delete Files line
    // must leave both.
    WriteTextFile(parent + "/Product/logs/keep.txt", "not a log");
    WriteTextFile(parent + "/Product/logs/sub/c.log", "below the folder");
  }

  e2e::SetupBundle::Run Run(std::vector<std::string> extra = {}) {
    // ALWAYS with OLDER lets the copy replace the user's own a.txt whatever its age.
    std::vector<std::string> args = {"/s", "P=" + parent, "OUT=" + out, "NATIVE_OVERWRITE=ALWAYS",
                                     "NATIVE_OVERWRITE_OLDER=TRUE"};
    args.insert(args.end(), extra.begin(), extra.end());
    return bundle.Start(args);
  }
  // Searches the whole bundle root for MyDoc.app. A good run must leave exactly one, and an
  // aborted run none.
  std::vector<std::string> FileTypeBundles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(bundle.Root()))
      if (entry.path().filename() == "MyDoc.app") found.push_back(entry.path());
    return found;
  }

  e2e::SetupBundle bundle;
  std::string parent = bundle.Root() + "/tree";
  std::string out = bundle.Root() + "/result.txt";
};

TEST_F(NativeFileActions, EveryActionLeavesWhatItShould) {
  auto run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadTextFile(out), "done\n");
  const std::string product = parent + "/Product/";
  EXPECT_EQ(ReadTextFile(product + "copied/a.txt"), "a");
  EXPECT_EQ(ModeBitsOf(product + "copied/a.txt"), 0640u);
  EXPECT_EQ(ModeBitsOf(product + "copied/sub/tool"), 0755u);
  EXPECT_EQ(fs::read_symlink(product + "copied/alias"), "a.txt");
  EXPECT_EQ(ReadTextFile(product + "moved/m.txt"), "moved");
  EXPECT_FALSE(fs::exists(parent + "/outbox/m.txt"));
  EXPECT_EQ(fs::read_symlink(product + "link"), product + "copied/a.txt");
  EXPECT_TRUE(fs::equivalent(product + "hard", product + "copied/a.txt"));
  EXPECT_EQ(fs::read_symlink(parent + "/Menu/App"), product + "copied/a.txt");
  EXPECT_TRUE(fs::exists(parent + "/Menu/Launcher.app/Contents/MacOS/Launcher.command"));
  ASSERT_EQ(FileTypeBundles().size(), 1u);
  EXPECT_EQ(ReadTextFile(FileTypeBundles()[0] + "/Contents/MacOS/target.object"),
            product + "copied/a.txt\n");
  EXPECT_THAT(bundle.TraceLines(), Contains("        </Copy/Move Local Files>"));
  const utils::IniFile settings = utils::IniFile::Load(product + "settings.ini");
  EXPECT_EQ(settings.ReadString("main", "name", ""), "installed");
  // The list line with mode 3 puts x before the old "a, b", giving "x, a, b".
  EXPECT_EQ(settings.ReadString("main", "list", ""), "x, a, b");
  EXPECT_EQ(settings.ReadString("other", "k", ""), "v");
  EXPECT_EQ(utils::IniFile::Load(product + "new.ini").ReadString("main", "name", ""), "installed");
  EXPECT_FALSE(fs::exists(product + "logs/a.log"));
  EXPECT_FALSE(fs::exists(product + "logs/b.log"));
  EXPECT_EQ(ReadTextFile(product + "logs/keep.txt"), "not a log");
  EXPECT_EQ(ReadTextFile(product + "logs/sub/c.log"), "below the folder");
  // Nothing the run kept aside for a rollback outlives it.
  for (const auto& entry : fs::recursive_directory_iterator(parent))
    EXPECT_EQ(entry.path().filename().string().find(".zelt-"), std::string::npos) << entry.path();
}

TEST_F(NativeFileActions, AnAbortedRunTakesEveryActionBack) {
  const auto before = FolderSnapshot(parent);
  auto run = Run({"FAIL=1", "NATIVE_ERROR=ABORT"});
  EXPECT_EQ(run.exitCode, 16) << run.output;
  // The abort stops the run before the last line, so OUT was never written.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_THAT(bundle.TraceLines(), Contains("      <NATIVE ROLLBACK>"));
  // The snapshot covers the whole tree, including the moved m.txt back in outbox and the deleted
  // logs. The checks below pin the bytes and the mode.
  EXPECT_EQ(FolderSnapshot(parent), before);
  EXPECT_EQ(ReadTextFile(parent + "/Product/copied/a.txt"), "the user's a");
  EXPECT_EQ(ReadTextFile(parent + "/outbox/m.txt"), "moved");
  EXPECT_TRUE(FileTypeBundles().empty());
  EXPECT_FALSE(fs::exists(parent + "/Product/new.ini"));
  EXPECT_EQ(ModeBitsOf(parent + "/Product/logs/b.log"), 0600u);
}

}  // namespace
