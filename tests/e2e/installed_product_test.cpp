#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/file_mode.h"
#include "support/folder_snapshot.h"
#include "support/sentinel_file.h"
#include "support/small_volume.h"
#include "support/temp_dir.h"

// The installed copy that "Apply Changes" keeps in the engine cache, and its removal: through
// the real runtime, on a bundle built by the real builder.
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::ModeBitsOf;
using testing_support::ReadTextFile;

// An install, or with UNINSTALL an uninstall; then the answer, ENGINECACHE as the line after
// "Apply Changes" sees it, whether the product is installed, and ENGINECACHE before "Apply
// Changes" and UNINSTALLLINK after it.
std::vector<std::string> Script() {
  std::vector<std::string> script = e2e::InstallOrUninstallScript(
      {e2e::kInstallFilesLine}, "$RESULT$|$ENGINECACHE$|$INSTALLED$|$BEFORE$|$UNINSTALLLINK$");
  script.insert(script.end() - 1, "Is Native Setup Installed\t$PRODUCT$\tINSTALLED");
  script.insert(script.begin(), "Set Variable\tBEFORE\t$ENGINECACHE$");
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
    return RunProgram(bundle.Executable(), std::move(extra));
  }
  e2e::SetupBundle::Run RunProgram(const std::string& program, std::vector<std::string> extra) {
    fs::remove(out);
    std::vector<std::string> args = {"/s", "TARGET=" + parent + "/Product", "OUT=" + out,
                                     "PRODUCT=" + bundle.ProductCode()};
    args.insert(args.end(), extra.begin(), extra.end());
    return bundle.StartProgram(program, args);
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
  std::string CacheRoot() const { return bundle.AllUsersEngineCache(); }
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
    ASSERT_EQ(Written().at(0), "COMPLETE");
    ASSERT_EQ(Written().at(2), "TRUE");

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

// With OVERRIDECACHE both scopes share one cache folder, where the copy's own state file would
// make the end of the run take the per-user scope: the state saved at the end keeps the scope
// (and so the mode) "Apply Changes" gave it, and is not written again.
TEST_F(InstalledProduct, TheEndOfTheRunKeepsTheScopeOfApplyChangesInASharedCache) {
  const std::string cache = bundle.Root() + "/shared cache/";
  auto run = Run({"OVERRIDECACHE=" + cache});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(Written().at(0), "COMPLETE");
  EXPECT_EQ(
      ModeBitsOf(cache + bundle.RevisionCode() + "/Test Setup.app/Contents/Library/Test Setup.dat"),
      0644u)
      << "the features alone, in the cache of all users";
}

// The redirect written and removed by "Apply Changes" moves ENGINECACHE and UNINSTALLLINK on
// the very next line: with ALLUSERS FALSE the root run's own cache lies below root's home (never
// below HOME, which may be a user's), while the copy goes to the cache of the product's scope,
// which the redirect then names.
TEST_F(InstalledProduct, TheLineAfterApplyChangesSeesTheCacheTheRedirectNames) {
  const std::string link = RevisionFolder() + "Test Setup.app";
  ASSERT_EQ(Run({"ALLUSERS=FALSE"}).exitCode, 0);
  std::vector<std::string> written = Written();
  ASSERT_EQ(written.size(), 5u);
  EXPECT_EQ(written[1], RevisionFolder());
  EXPECT_EQ(written[4], link);
  const std::string own = written[3];
  EXPECT_EQ(own.rfind(bundle.RootsOwnHome() + "/", 0), 0u) << own;
  EXPECT_NE(own, RevisionFolder());

  ASSERT_EQ(Run({"ALLUSERS=FALSE", "UNINSTALL=1", "REMOVE=TRUE"}).exitCode, 0);
  written = Written();
  EXPECT_EQ(written[0], "COMPLETE");
  EXPECT_EQ(written[3], RevisionFolder());  // the redirect still named the copy
  EXPECT_EQ(written[1], own);
  EXPECT_EQ(written[4], own + "Test Setup.app");
}

// With the engine off nothing is installed, yet "Apply Changes" answers "COMPLETE" and keeps
// the copy, whose ".par" file holds what the install line would have done.
TEST_F(InstalledProduct, WithTheEngineOffTheInstallKeepsTheCopyAndTheActionStates) {
  auto run = Run({"NATIVE_ENGINE=FALSE"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Written().at(0), "COMPLETE");
  EXPECT_FALSE(fs::exists(parent + "/Product"));
  EXPECT_TRUE(fs::is_regular_file(Copy() + "Library/instance.dat"));
  EXPECT_TRUE(fs::exists(Redirect()));
  const std::string states = ReadTextFile(Copy() + "Library/Test Setup.par");
  EXPECT_THAT(states, HasSubstr("\nA5\nTRUE\n"));  // the "Install Files" line
  EXPECT_THAT(states, HasSubstr("\nP5_1\n" + parent + "/Product\n"));
}

// Maintenance runs that repair the product rewrite its saved state without letting it grow,
// also when OVERRIDECACHE on the command line runs the bootstrap a second time each run (that
// rerun starts the action states afresh, so the ".par" file is empty then).
TEST_F(InstalledProduct, RepairRunsKeepTheSavedStateAsItWas) {
  const std::string par = Copy() + "Library/Test Setup.par";
  const std::string dat = Copy() + "Library/Test Setup.dat";
  for (const std::vector<std::string>& cache :
       {std::vector<std::string>{}, std::vector<std::string>{"OVERRIDECACHE=" + CacheRoot()}}) {
    SCOPED_TRACE(testing::PrintToString(cache));
    ASSERT_EQ(Run(cache).exitCode, 0);
    const std::string parBefore = ReadTextFile(par);
    const std::string datBefore = ReadTextFile(dat);
    if (cache.empty()) {
      ASSERT_NE(parBefore, "");
    }
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      auto run = Run(cache);
      ASSERT_EQ(run.exitCode, 0) << run.output;
      ASSERT_EQ(Written().at(0), "COMPLETE");
      EXPECT_EQ(ReadTextFile(par), parBefore);
      EXPECT_EQ(ReadTextFile(dat), datBefore);
    }
    std::vector<std::string> remove = cache;
    remove.insert(remove.end(), {"UNINSTALL=1", "REMOVE=TRUE"});
    ASSERT_EQ(Run(remove).exitCode, 0);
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

// A remove undoes the product's files with the engine on or off, so its undo logs, held while
// the copy is deleted, are written back only where they lay outside the copy: a removed
// product leaves nothing in the engine cache.
TEST_F(InstalledProduct, ARemoveWritesHeldLogsBackOnlyOutsideTheRemovedCopy) {
  const std::string ownBase = Copy() + "Library/" + bundle.ProductCode();
  const std::string outside = bundle.Root() + "/kept/product";
  struct Case {
    const char* name;
    std::vector<std::string> settings;
    bool logsOutside;
  };
  const Case cases[] = {
      {"engine off", {"NATIVE_ENGINE=FALSE"}, false},
      {"engine off, own logs named", {"NATIVE_ENGINE=FALSE", "NATIVE_LOGGING=" + ownBase}, false},
      {"engine on, logging off", {"NATIVE_LOGGING=FALSE"}, false},
      {"engine off, logs outside", {"NATIVE_ENGINE=FALSE", "NATIVE_LOGGING=" + outside}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = testing_support::FolderSnapshot(parent);
    ASSERT_EQ(Run().exitCode, 0);
    fs::create_directories(bundle.Root() + "/kept");
    std::vector<std::string> logs;
    for (const char* log : {"elements", "data", "weight", "bitness"}) {
      const std::string suffix = std::string(".native.") + log + ".log";
      fs::copy_file(ownBase + suffix, outside + suffix, fs::copy_options::overwrite_existing);
      logs.push_back(ReadTextFile(outside + suffix));
    }
    ASSERT_NE(logs[0], "");

    std::vector<std::string> args = {"UNINSTALL=1", "REMOVE=TRUE"};
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    auto run = Run(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Written().at(0), "COMPLETE");
    EXPECT_EQ(testing_support::FolderSnapshot(parent), before);
    EXPECT_FALSE(fs::exists(RevisionFolder()));
    EXPECT_EQ(testing_support::FolderSnapshot(CacheRoot()).size(), 0u);
    if (c.logsOutside) {
      // The four files stay; the walk took out the records it undid, so they are empty.
      std::vector<std::string> after;
      for (const char* log : {"elements", "data", "weight", "bitness"})
        after.push_back(ReadTextFile(outside + ".native." + log + ".log"));
      EXPECT_EQ(after, std::vector<std::string>(4, ""));
    }
    fs::remove_all(bundle.Root() + "/kept");
  }
}

}  // namespace

namespace {

using testing_support::SentinelFile;

// The installed copy started with an instance file whose revision code could name the whole
// cache or a folder beside it: the file is ignored, the remove takes the product's own
// revision folder and nothing around it.
TEST_F(InstalledProduct, ARemoveFromACopyWithABadRevisionCodeStaysInItsOwnFolder) {
  for (const char* code : {"", "../x", "."}) {
    SCOPED_TRACE(std::string("revision code \"") + code + "\"");
    ASSERT_EQ(Run().exitCode, 0);
    const SentinelFile sentinels[] = {SentinelFile(CacheRoot() + "keep.txt"),
                                      SentinelFile(CacheRoot() + "../x/keep.txt"),
                                      SentinelFile(CacheRoot() + "OTHER/keep.txt")};
    testing_support::WriteTextFile(Copy() + "Library/instance.dat",
                                   bundle.ProductCode() + "\n" + code + "\nTest Setup\n");
    auto run = RunProgram(Copy() + "MacOS/zeltstub", {"UNINSTALL=1", "REMOVE=TRUE"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Written().at(0), "COMPLETE");
    EXPECT_FALSE(fs::exists(RevisionFolder()));
    for (const SentinelFile& sentinel : sentinels) EXPECT_TRUE(sentinel.Untouched());
  }
}

// Logs named by NATIVE_LOGGING in a shallow folder far from any engine cache: the uninstall
// deletes those four files and not the tree four levels above them.
TEST_F(InstalledProduct, AForeignLogBaseOutsideTheCacheLosesOnlyItsFourFiles) {
  ASSERT_EQ(Run().exitCode, 0);
  const std::string ownBase = Copy() + "Library/" + bundle.ProductCode();
  const std::string base = bundle.Root() + "/a/b/c/x/log";
  const SentinelFile beside(bundle.Root() + "/a/b/c/x/keep.txt");
  const SentinelFile above(bundle.Root() + "/a/keep.txt");
  for (const char* log : {"elements", "data", "weight", "bitness"})
    fs::copy_file(ownBase + ".native." + log + ".log", base + ".native." + log + ".log");

  auto run = Run({"UNINSTALL=1", "REMOVE=TRUE", "NATIVE_LOGGING=" + base, "NATIVE_OLDLOG=" + base});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Written().at(0), "COMPLETE");
  for (const char* log : {"elements", "data", "weight", "bitness"})
    EXPECT_FALSE(fs::exists(base + ".native." + log + ".log")) << log;
  EXPECT_TRUE(beside.Untouched());
  EXPECT_TRUE(above.Untouched());
  EXPECT_THAT(bundle.TraceLines(), testing::Contains(HasSubstr("only the logs deleted")));
}

// An engine cache shared with another product: the remove takes this product's revision folder
// alone.
TEST_F(InstalledProduct, ARemoveInACacheSharedWithAnotherProductTakesOnlyItsOwnFolder) {
  const std::string shared = bundle.Root() + "/shared/";
  const SentinelFile other(shared + "OTHERREV/Other Setup.app/Contents/Library/Other Setup.dat");
  const SentinelFile loose(shared + "keep.txt");
  ASSERT_EQ(Run({"OVERRIDECACHE=" + shared}).exitCode, 0);
  ASSERT_TRUE(fs::is_regular_file(shared + bundle.RevisionCode() +
                                  "/Test Setup.app/Contents/Library/instance.dat"));

  auto run = Run({"OVERRIDECACHE=" + shared, "UNINSTALL=1", "REMOVE=TRUE"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Written().at(0), "COMPLETE");
  EXPECT_FALSE(fs::exists(shared + bundle.RevisionCode()));
  EXPECT_TRUE(other.Untouched());
  EXPECT_TRUE(loose.Untouched());
  EXPECT_FALSE(fs::exists(Redirect()));
}

// A remove by a user who cannot empty the revision folder (root left a folder with a file in
// it) moves what is left to "~0"; the product counts as removed. The next remove deletes that
// leftover first, once it can (the next install as nobody opened the test's folders to everyone),
// so its own leftover takes "~0" again. The user's runs keep the product in the user's own
// engine cache.
TEST_F(InstalledProduct, WhatARemoveCannotDeleteIsMovedAsideAndALaterRemoveDeletesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a folder the user cannot empty";
  const std::string cacheRoot = bundle.UsersEngineCache();
  const std::string revisionFolder = cacheRoot + bundle.RevisionCode() + "/";
  const std::string redirect = bundle.UsersRedirectFolder() + bundle.ProductCode();
  for (const int pass : {1, 2}) {
    SCOPED_TRACE(pass);
    const char* aside = "~0";
    fs::remove(out);
    auto run = bundle.StartAsNobody(
        {"/s", "TARGET=" + parent + "/Product", "OUT=" + out, "PRODUCT=" + bundle.ProductCode()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(
        fs::is_regular_file(revisionFolder + "Test Setup.app/Contents/Library/instance.dat"));
    const std::string locked = revisionFolder + "locked/";
    testing_support::WriteTextFile(locked + "root.txt", "root's");
    ::chmod(locked.c_str(), 0755);

    // Started as nobody without opening the folders again (that would free the locked one).
    fs::remove(out);
    run = bundle.StartProgram(
        "/usr/bin/setpriv",
        {"--reuid=nobody", "--regid=nogroup", "--clear-groups", bundle.Executable(),
         "/l=" + bundle.TracePath(), "/s", "TARGET=" + parent + "/Product", "OUT=" + out,
         "PRODUCT=" + bundle.ProductCode(), "UNINSTALL=1", "REMOVE=TRUE"},
        true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Written().at(0), "COMPLETE");
    EXPECT_EQ(Written().at(2), "FALSE");
    EXPECT_FALSE(fs::exists(revisionFolder));
    EXPECT_EQ(ReadTextFile(cacheRoot + aside + "/locked/root.txt"), "root's");
    EXPECT_FALSE(fs::exists(cacheRoot + "~1"));
    EXPECT_FALSE(fs::exists(redirect));
  }
}

// A remove killed while it deletes the revision folder: the folder was moved aside first, so the
// product is not left half there; the next install and remove work, and that remove also takes
// the killed one's leftover away.
TEST_F(InstalledProduct, ARemoveKilledWhileItDeletesLeavesNothingALaterRemoveCannotFinish) {
  auto run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Enough files that the deletion lasts long enough to be killed in the middle.
  const std::string padding = Copy() + "Library/padding/";
  fs::create_directories(padding);
  for (int i = 0; i < 20000; ++i) testing_support::WriteTextFile(padding + std::to_string(i), "x");

  const std::string aside = CacheRoot() + "~0";
  {
    auto remove = bundle.Launch({"/s", "TARGET=" + parent + "/Product", "OUT=" + out,
                                 "PRODUCT=" + bundle.ProductCode(), "UNINSTALL=1", "REMOVE=TRUE"});
    while (!fs::exists(aside) && !remove->Wait(std::chrono::milliseconds(1))) {
    }
    ASSERT_FALSE(remove->Ended()) << "the remove ended before it was killed";
    ::kill(-remove->Pid(), SIGKILL);
    remove->Wait();
  }
  ASSERT_TRUE(fs::is_directory(aside)) << "killed after the deletion";
  EXPECT_FALSE(fs::exists(RevisionFolder()));

  run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Written().at(0), "COMPLETE");
  run = Run({"UNINSTALL=1", "REMOVE=TRUE"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Written().at(0), "COMPLETE");
  EXPECT_FALSE(fs::exists(RevisionFolder()));
  EXPECT_FALSE(fs::exists(aside));
  EXPECT_FALSE(fs::exists(parent + "/Product"));
}

}  // namespace
