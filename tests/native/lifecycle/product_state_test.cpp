#include "native/lifecycle/product_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/support/redirect_file.h"
#include "platform/fake_system_folders.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

// Whether another product is installed, as its redirect file and undo logs tell.
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteTextFile;

class ProductStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto folders = std::make_unique<platform::FakeSystemFolders>();
    folders->SetAllUsersConfigFolder(dir_ / "machine/etc");
    installed_ = std::make_unique<platform::ScopedSystemFolders>(std::move(folders));
  }
  // An installed copy in the revision folder: zelt.lib and, with logs, the four undo logs.
  std::string Install(const std::string& revision, bool logs) {
    const std::string library = revision + "Setup.app/Contents/Library/";
    fs::create_directories(library);
    WriteTextFile(library + "zelt.lib", "");
    if (logs)
      for (const char* log : {"elements", "data", "weight", "bitness"})
        WriteTextFile(library + "{P}.native." + log + ".log", "");
    return library + "{P}";
  }
  void Redirect(const std::string& revision, bool allUsers = false) {
    fs::create_directories(revision);
    engine::WriteRedirectFile("{P}", allUsers, revision, engine::RedirectVersionOf("1.0"));
  }

  TempDir dir_;
  testing_support::ScopedEnv config_{"XDG_CONFIG_HOME", dir_ / "home/.config"};
  std::unique_ptr<platform::ScopedSystemFolders> installed_;
};

TEST_F(ProductStateTest, InstalledOnlyWithABundleCopyAndItsFourLogs) {
  const std::string revision = dir_ / "cache/{REV}/";
  EXPECT_EQ(native::QueryNativeProductState("{P}"), native::kProductAbsent);  // no redirect

  Redirect(revision);  // names a folder without an installed bundle
  EXPECT_EQ(native::ResolveIdentCacheLogBase("{P}"), "");
  EXPECT_EQ(native::QueryNativeProductState("{P}"), native::kProductAbsent);

  fs::create_directories(revision + "Empty.app");  // a sub-folder without zelt.lib is passed over
  const std::string base = Install(revision, false);
  EXPECT_EQ(native::ResolveIdentCacheLogBase("{P}"), base);
  EXPECT_EQ(native::QueryNativeProductState("{P}"), native::kProductAbsent);  // no logs

  Install(revision, true);
  EXPECT_EQ(native::QueryNativeProductState("{P}"), native::kProductInstalled);
  fs::remove(base + ".native.weight.log");
  EXPECT_EQ(native::QueryNativeProductState("{P}"), native::kProductAbsent);
}

TEST_F(ProductStateTest, TheAllUsersRedirectServesWhenTheUsersNamesNoFolder) {
  const std::string base = Install(dir_ / "all/{REV}/", true);
  Redirect(dir_ / "all/{REV}/", true);
  Redirect(dir_ / "gone/{REV}/");
  fs::remove_all(dir_ / "gone");
  EXPECT_EQ(native::ResolveIdentCacheLogBase("{P}"), base);
  EXPECT_EQ(native::QueryNativeProductState("{P}"), native::kProductInstalled);
  // A product code that is no plain file name names no redirect file.
  for (const char* bad : {"", "..", "../{P}", "a/b"})
    EXPECT_EQ(native::ResolveIdentCacheLogBase(bad), "") << bad;
}

}  // namespace
