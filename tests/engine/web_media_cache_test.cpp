#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/script_harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScriptHarness;
using testing_support::WriteTextFile;

// A web build that keeps no sources: the end of the run empties the media cache of its
// revision, except the offline media and the installed bundle.
class WebMediaCache : public ::testing::Test {
 protected:
  std::string Cache() const { return h.Path("cache"); }

  // A folder with a file in it, so a deletion shows.
  std::string MakeFolder(const std::string& path) {
    fs::create_directories(path);
    WriteTextFile(path + "/keep.txt", "data");
    return path;
  }

  void RunWebBuild(const std::string& revisionCode) {
    h.Conf({"build_mode = WEB", "revision_code = " + revisionCode, "compiler.CACHESOURCES = FALSE"})
        .Assign("OVERRIDECACHE", Cache() + "/");
    ASSERT_EQ(h.Run({"Set Variable\tRAN\tTRUE"}), 0);
  }

  ScriptHarness h;
};

TEST_F(WebMediaCache, DownloadedMediaGoAndTheOfflineMediaAndBundleStay) {
  const std::string revision = Cache() + "/{REV}";
  MakeFolder(revision + "/disk1");
  MakeFolder(revision + "/OFFLINE");
  MakeFolder(revision + "/Harness.app");
  RunWebBuild("{REV}");
  EXPECT_FALSE(fs::exists(revision + "/disk1"));
  EXPECT_TRUE(fs::exists(revision + "/OFFLINE/keep.txt"));
  EXPECT_TRUE(fs::exists(revision + "/Harness.app/keep.txt"));
}

TEST_F(WebMediaCache, ARevisionCodeThatLeavesTheCacheIsRefused) {
  const std::string victim = MakeFolder(h.Path("victim/disk1"));
  fs::create_directories(Cache());
  // The bundle builder already refuses such a code; a database that holds one anyway ends the
  // run at its start (the end-to-end test of the exit reasons).
  h.Conf({"build_mode = WEB", "revision_code = ../victim", "compiler.CACHESOURCES = FALSE"})
      .Assign("OVERRIDECACHE", Cache() + "/");
  EXPECT_THROW(h.Run({"Set Variable\tRAN\tTRUE"}), std::exception);
  EXPECT_TRUE(fs::exists(victim + "/keep.txt"));
}

TEST_F(WebMediaCache, LinksAreNotFollowed) {
  const std::string outside = MakeFolder(h.Path("outside/disk1"));
  const std::string linkedTarget = MakeFolder(h.Path("linked/disk1"));
  const std::string revision = Cache() + "/{REV}";
  fs::create_directories(revision);
  fs::create_directory_symlink(fs::path(outside).parent_path(), revision + "/media");
  fs::create_directories(Cache() + "/other");
  fs::create_directory_symlink(fs::path(linkedTarget).parent_path(), Cache() + "/{LINKED}");

  RunWebBuild("{REV}");
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));  // a link inside the revision folder
  EXPECT_TRUE(fs::is_symlink(revision + "/media"));

  ScriptHarness second;
  second.Conf({"build_mode = WEB", "revision_code = {LINKED}", "compiler.CACHESOURCES = FALSE"})
      .Assign("OVERRIDECACHE", Cache() + "/");
  ASSERT_EQ(second.Run({"Set Variable\tRAN\tTRUE"}), 0);
  EXPECT_TRUE(fs::exists(linkedTarget + "/keep.txt"));  // the revision folder itself a link
}

}  // namespace
