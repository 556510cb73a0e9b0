#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/file_mode.h"
#include "support/folder_snapshot.h"
#include "support/small_volume.h"
#include "support/temp_dir.h"

// The installed copy that "Apply Changes" keeps in the engine cache, and its removal: through
// the real runtime, on a bundle built by the real builder.
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::ModeBitsOf;
using testing_support::ReadTextFile;

// An install, or with UNINSTALL an uninstall; then the answer and ENGINECACHE as the line after
// "Apply Changes" sees it.
std::vector<std::string> Script() {
  std::vector<std::string> script =
      e2e::InstallOrUninstallScript({e2e::kInstallFilesLine}, "$RESULT$|$ENGINECACHE$|$INSTALLED$");
  script.insert(script.end() - 1, "Is Native Setup Installed\t$PRODUCT$\tINSTALLED");
  return script;
}

class InstalledProduct : public testing::Test {
 protected:
  InstalledProduct() : bundle(Script(), {"version = 3.7.1", "install_files.1 = a.txt"}) {
    testing_support::WriteTextFile(bundle.SourceFolder() + "/data/a.txt", "a from the setup");
    bundle.Build({"--sources-marker"});  // a later run is a maintenance run: it needs its sources
    fs::create_directories(parent);
  }

  e2e::SetupBundle::Run Run(std::vector<std::string> extra = {}) {
    fs::remove(out);
    std::vector<std::string> args = {"/s", "TARGET=" + parent + "/Product", "OUT=" + out,
                                     "PRODUCT=" + bundle.ProductCode()};
    args.insert(args.end(), extra.begin(), extra.end());
    return bundle.Start(args);
  }
  // What the script wrote: the result, and ENGINECACHE as the line after Apply Changes saw it.
  std::vector<std::string> Written() const {
    std::string text = fs::exists(out) ? ReadTextFile(out) : "||";
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
      const size_t bar = text.find('|', at);
      parts.push_back(text.substr(at, bar - at));
      if (bar == std::string::npos) return parts;
      at = bar + 1;
    }
  }
  std::string Redirect() const {
    return bundle.MachineRoot() + "/etc/Drovenpalk/Quorvandelle/Ident.Cache/" +
           bundle.ProductCode();
  }
  // A fresh install goes to the all-users cache (the tests run as root).
  std::string CacheRoot() const { return bundle.MachineRoot() + "/usr/local/share/"; }
  std::string RevisionFolder() const { return CacheRoot() + bundle.RevisionCode() + "/"; }
  std::string Copy() const { return RevisionFolder() + "Test Setup.app/Contents/"; }

  e2e::SetupBundle bundle;
  std::string parent = bundle.Root() + "/programs";
  std::string out = bundle.Root() + "/result.txt";
};

TEST_F(InstalledProduct, AnInstallKeepsACompleteCopyAndTheRedirectAndARemoveTakesThemAway) {
  for (const char* delayed : {"FALSE", "TRUE"}) {
    SCOPED_TRACE(std::string("DELAYUNTIL_APPLYCHANGES=") + delayed);
    const auto before = testing_support::FolderSnapshot(parent);
    auto run = Run({std::string("DELAYUNTIL_APPLYCHANGES=") + delayed});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(Written(), (std::vector<std::string>{"COMPLETE", RevisionFolder(), "TRUE"}));

    const std::string source = bundle.AppPath() + "/Contents/";
    for (const char* file : {"MacOS/zeltstub", "Resources/zeltstub.icns", "Info.plist", "PkgInfo",
                             "Library/zeltstub.res", "Library/setup.png", "Library/zelt.lib",
                             "PlugIns/zelt_ui_qt.so"}) {
      ASSERT_TRUE(fs::is_regular_file(Copy() + file)) << file;
      EXPECT_EQ(ReadTextFile(Copy() + file), ReadTextFile(source + file)) << file;
      if (std::string(file) != "Library/zelt.lib") {  // takes the mode of the runtime's archiver
        EXPECT_EQ(ModeBitsOf(Copy() + file), ModeBitsOf(source + file)) << file;
      }
    }
    EXPECT_THAT(ReadTextFile(Copy() + "Library/Test Setup.dat"), HasSubstr("TRUE"));
    EXPECT_TRUE(fs::is_regular_file(Copy() + "Library/Test Setup.par"));
    EXPECT_EQ(ReadTextFile(Copy() + "Library/instance.dat"),
              bundle.ProductCode() + "\n" + bundle.RevisionCode() + "\nTest Setup\n");
    for (const char* log : {"elements", "data", "weight", "bitness"})
      EXPECT_TRUE(fs::is_regular_file(Copy() + "Library/" + bundle.ProductCode() + ".native." +
                                      log + ".log"))
          << log;
    EXPECT_EQ(ReadTextFile(Redirect()), RevisionFolder() + "\n3\n7\n");

    run = Run({"UNINSTALL=1", "REMOVE=TRUE"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Written().at(0), "COMPLETE");
    EXPECT_EQ(Written().at(2), "FALSE");  // "Is Native Setup Installed" after the remove
    EXPECT_EQ(testing_support::FolderSnapshot(parent), before);
    EXPECT_FALSE(fs::exists(RevisionFolder()));
    EXPECT_FALSE(fs::exists(Redirect()));
  }
}

// An uninstall without REMOVE (a modify or repair that starts over) keeps the copy.
TEST_F(InstalledProduct, AnUninstallWithoutRemoveKeepsTheCopy) {
  ASSERT_EQ(Run().exitCode, 0);
  auto run = Run({"UNINSTALL=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_regular_file(Copy() + "Library/instance.dat"));
  EXPECT_TRUE(fs::exists(Redirect()));
}

// A copy that cannot be written completely is never named as installed: on a full cache, and
// when a file fails in the middle of the copy, after the first ones were written (they are
// synced only at its end).
TEST_F(InstalledProduct, ACopyThatFailsGivesErrorAndNeitherInstanceFileNorRedirect) {
  testing_support::SmallVolume volume(256);
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full cache" : "failure in the middle");
    if (full && !volume.Mounted()) {
      std::cout << "[ SKIPPED  ] " << volume.WhyNot() << "\n";
      continue;
    }
    const std::string copy =
        full ? volume.Path() + "/" + bundle.RevisionCode() + "/Test Setup.app/Contents/" : Copy();
    // A folder where the archiver's copy goes: every file before it is written.
    if (!full) fs::create_directories(copy + "Library/zelt.lib/in the way");
    auto run = full ? Run({"OVERRIDECACHE=" + volume.Path() + "/"}) : Run();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Written().at(0), "ERROR");
    EXPECT_THAT(bundle.TraceLines(), testing::Contains(HasSubstr("Engine cache not updated")));
    if (!full) {
      EXPECT_TRUE(fs::is_regular_file(copy + "Library/setup.png"));
    }
    EXPECT_FALSE(fs::exists(copy + "Library/instance.dat"));
    EXPECT_FALSE(fs::exists(Redirect()));
  }
}

}  // namespace

namespace {

// An uninstall through logs named by NATIVE_LOGGING in the folder found at start-up: the
// revision folder goes only when that folder is exactly the product's revision folder;
// elsewhere only the four log files go.
TEST_F(InstalledProduct, ForeignLogsTakeATreeOnlyWhenItIsTheRevisionFolder) {
  ASSERT_EQ(Run().exitCode, 0);
  const std::string ownBase = Copy() + "Library/" + bundle.ProductCode();
  const std::string elsewhere = bundle.Root() + "/other/{REV}/Fake.app/Contents/Library/";
  fs::create_directories(elsewhere);
  testing_support::WriteTextFile(bundle.Root() + "/other/{REV}/keep.txt", "kept");
  for (const char* log : {"elements", "data", "weight", "bitness"})
    fs::copy_file(ownBase + ".native." + log + ".log",
                  elsewhere + "product.native." + log + ".log");
  const std::string otherBase = elsewhere + "product";

  auto run = Run({"UNINSTALL=1", "NATIVE_LOGGING=" + otherBase, "NATIVE_OLDLOG=" + otherBase});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Written().at(0), "COMPLETE");
  EXPECT_EQ(ReadTextFile(bundle.Root() + "/other/{REV}/keep.txt"), "kept");
  EXPECT_TRUE(fs::is_directory(elsewhere));
  EXPECT_FALSE(fs::exists(otherBase + ".native.data.log"));
  EXPECT_THAT(bundle.TraceLines(), testing::Contains(HasSubstr("only the logs deleted")));
  EXPECT_TRUE(fs::is_regular_file(Copy() + "Library/instance.dat"));

  // Started again, the product is recognised: its own logs are the run's, and a remove takes
  // the whole revision folder.
  ASSERT_EQ(Run().exitCode, 0);
  run = Run({"UNINSTALL=1", "REMOVE=TRUE"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Written().at(0), "COMPLETE");
  EXPECT_FALSE(fs::exists(RevisionFolder()));
}

}  // namespace

namespace {

// A remove with the native engine off undoes nothing, so the product's undo logs outlive the
// removal of the copy, byte for byte.
TEST_F(InstalledProduct, ARemoveWithTheEngineOffKeepsTheUndoLogs) {
  ASSERT_EQ(Run().exitCode, 0);
  const std::string base = Copy() + "Library/" + bundle.ProductCode() + ".native.";
  std::vector<std::string> before;
  for (const char* log : {"elements", "data", "weight", "bitness"})
    before.push_back(ReadTextFile(base + log + ".log"));
  ASSERT_NE(before[0], "");

  auto run = Run({"UNINSTALL=1", "REMOVE=TRUE", "NATIVE_ENGINE=FALSE"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(fs::exists(Copy() + "Library/instance.dat"));
  EXPECT_FALSE(fs::exists(Copy() + "MacOS"));
  std::vector<std::string> after;
  for (const char* log : {"elements", "data", "weight", "bitness"})
    after.push_back(fs::exists(base + log + ".log") ? ReadTextFile(base + log + ".log") : "-");
  EXPECT_EQ(after, before);
}

}  // namespace
