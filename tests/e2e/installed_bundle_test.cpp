/*
 * Tests engine::WriteInstalledBundle, which copies the Contents of a bundle built by the real
 * builder into <cache>/<revision>/<setup name>.app/Contents and answers that folder's path. The
 * fixture builds the bundle in SetUp and assembles InstalledBundleSources from it. Its Write
 * helper reaches the SyncPoint after the write, as "Apply Changes" does. The tests check file
 * contents and modes, that a second install replaces the copy, the signed and web options, and
 * that bad layouts, links, bad names and a full volume raise.
 */
#include "engine/support/installed_bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "setup_bundle.h"
#include "support/file_mode.h"
#include "support/small_volume.h"
#include "support/temp_dir.h"
#include "utils/errors.h"
#include "utils/file_writer.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ModeBitsOf;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

// Copy() spells this same revision code out in its path, so the two must match.
constexpr const char* kRevision = "{REV}";

// A bundle built by the real builder, and where its installed copy goes.
class InstalledBundleTest : public ::testing::Test {
 protected:
  void SetUp() override { bundle_.Build(); }

  // The archiver is tools_/7zz, which each test creates itself before installing.
  engine::InstalledBundleSources Sources() const {
    engine::InstalledBundleSources from;
    from.runningExecutable =
        engine::RunningExecutablePath(bundle_.AppPath() + "/Contents/Library/zeltstub");
    from.contents = bundle_.AppPath() + "/Contents";
    from.archiver = archiver_;
    return from;
  }
  // The copy, reached at its point as "Apply Changes" does.
  static std::string Write(const engine::InstalledBundleSources& from, const std::string& cache,
                           const std::string& revisionCode, const std::string& setupName) {
    // If WriteInstalledBundle throws, Reach is never called and the exception reaches the test's
    // EXPECT_THROW.
    utils::SyncPoint written;
    const std::string contents =
        engine::WriteInstalledBundle(from, cache, revisionCode, setupName, written);
    written.Reach();
    return contents;
  }
  // Install passes the cache with a trailing slash and the other tests pass none; both must lead
  // to the same Copy().
  std::string Install() { return Write(Sources(), cache_.Path() + "/", kRevision, "Test Setup"); }
  std::string Copy() const { return cache_ / "{REV}/Test Setup.app/Contents/"; }

  e2e::SetupBundle bundle_{{"Set Variable\tRAN\tTRUE"}};
  TempDir cache_;
  TempDir tools_;
  // This initializer reads tools_, so tools_ must stay declared above it: members are initialized
  // in declaration order.
  std::string archiver_ = tools_ / "7zz";
};

// Every file of the copy is the running bundle's, with the modes a setup needs, and the copy
// runs as a setup of its own.
TEST_F(InstalledBundleTest, CopiesEveryFileWithItsModeAndTheCopyRuns) {
  // The source zelt.lib gets 0700 and the archiver 0751. The copy's zelt.lib keeps the bundle's
  // contents but ends with the archiver's mode, 0751.
  WriteTextFile(archiver_, "");
  ::chmod(archiver_.c_str(), 0751);
  ::chmod((bundle_.LibraryFolder() + "zelt.lib").c_str(), 0700);
  EXPECT_EQ(Install(), Copy());

  const std::string source = bundle_.AppPath() + "/Contents/";
  for (const char* file :
       {"MacOS/zeltstub", "Resources/zeltstub.icns", "Info.plist", "PkgInfo",
        "Library/zeltstub.res", "Library/setup.png", "Library/zelt.lib", "PlugIns/zelt_ui_qt.so"}) {
    ASSERT_TRUE(fs::is_regular_file(Copy() + file)) << file;
    EXPECT_EQ(ReadTextFile(Copy() + file), ReadTextFile(source + file)) << file;
  }
  EXPECT_EQ(ModeBitsOf(Copy() + "MacOS/zeltstub"), ModeBitsOf(source + "MacOS/zeltstub"));
  EXPECT_EQ(ModeBitsOf(Copy() + "Library/zelt.lib"), 0751u);
  EXPECT_EQ(ModeBitsOf(Copy() + "PlugIns/zelt_ui_qt.so"),
            ModeBitsOf(source + "PlugIns/zelt_ui_qt.so"));
  // No webMarker is set, so no marker file appears beside the app.
  EXPECT_FALSE(fs::exists(cache_ / "{REV}/{PRODUCT}"));

  // A second installation replaces the copy.
  EXPECT_EQ(Install(), Copy());
  ::chmod(archiver_.c_str(), 0755);  // the copy's archiver runs for real now
  // Overwriting the copy's zelt.lib with the system 7zz lets the copied setup unpack for real.
  // This needs 7zz at /usr/bin.
  fs::copy_file("/usr/bin/7zz", Copy() + "Library/zelt.lib", fs::copy_options::overwrite_existing);
  const auto run = bundle_.StartProgram(Copy() + "MacOS/zeltstub", {"/s"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

// With executableCopy set, the program's bytes come from that file but its mode from the running
// executable. The webMarker yields an empty file named by it in the revision folder.
TEST_F(InstalledBundleTest, ASignedBuildCopiesTheSupportFoldersProgramAndAWebBuildItsMarker) {
  WriteTextFile(tools_ / "zeltstub", "signed program");
  auto from = Sources();
  from.executableCopy = tools_ / "zeltstub";
  from.webMarker = "{PRODUCT}";
  from.archiver = bundle_.LibraryFolder() + "zelt.lib";
  Write(from, cache_.Path(), kRevision, "Test Setup");
  EXPECT_EQ(ReadTextFile(Copy() + "MacOS/zeltstub"), "signed program");
  EXPECT_EQ(ModeBitsOf(Copy() + "MacOS/zeltstub"), ModeBitsOf(from.runningExecutable));
  ASSERT_TRUE(fs::is_regular_file(cache_ / "{REV}/{PRODUCT}"));
  EXPECT_EQ(fs::file_size(cache_ / "{REV}/{PRODUCT}"), 0u);
}

// Each failure raises before the caller records the installation; nothing is written through
// a link and nothing outside the revision folder.
TEST_F(InstalledBundleTest, EveryFailureRaises) {
  WriteTextFile(archiver_, "");
  // Renaming zeltstub.res takes away the required payload. It is put back so that the later steps
  // fail only for their own reason.
  fs::rename(bundle_.LibraryFolder() + "zeltstub.res", bundle_.LibraryFolder() + "payload");
  EXPECT_THROW(Install(), utils::IoError);  // the payload is required, the picture is not
  fs::rename(bundle_.LibraryFolder() + "payload", bundle_.LibraryFolder() + "zeltstub.res");

  fs::remove_all(Copy() + "Library");
  WriteTextFile(Copy() + "Library", "a file where a folder belongs");
  EXPECT_THROW(Install(), utils::IoError);
  fs::remove(Copy() + "Library");

  TempDir elsewhere;
  WriteTextFile(elsewhere / "victim", "keep");
  fs::create_directories(Copy() + "Library");
  // A link in place of setup.png must make the write raise and leave the file it points at
  // unchanged.
  fs::create_symlink(elsewhere / "victim", Copy() + "Library/setup.png");
  EXPECT_THROW(Install(), utils::IoError);
  EXPECT_EQ(ReadTextFile(elsewhere / "victim"), "keep");
  fs::remove(Copy() + "Library/setup.png");
  fs::remove_all(cache_ / "{REV}");
  // Here the revision folder itself is a link to another folder. After the raise, that folder's
  // first entry is still victim.
  fs::create_directory_symlink(elsewhere.Path(), cache_ / "{REV}");
  EXPECT_THROW(Install(), utils::IoError);
  EXPECT_EQ(fs::directory_iterator(elsewhere.Path())->path().filename(), "victim");
  fs::remove(cache_ / "{REV}");

  // An empty code, ".." and a code with a slash are refused, as is "../x" as a setup name. Because
  // these raise before anything is created, the cache stays empty.
  for (const char* code : {"", "..", "a/b"}) {
    EXPECT_THROW(Write(Sources(), cache_.Path(), code, "Test Setup"), utils::RuntimeError) << code;
  }
  EXPECT_THROW(Write(Sources(), cache_.Path(), kRevision, "../x"), utils::RuntimeError);
  EXPECT_TRUE(fs::is_empty(cache_.Path()));
}

TEST_F(InstalledBundleTest, AFullVolumeRaises) {
  testing_support::SmallVolume volume(256);
  // Where the small volume cannot be mounted, the test is skipped rather than failed.
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  WriteTextFile(archiver_, "");
  EXPECT_THROW(Write(Sources(), volume.Path(), kRevision, "Test Setup"), utils::IoError);
}

}  // namespace
