/*
 * Exercises the media helpers against temporary folders: reading the folders of attached disk
 * images from a report, producing that report from Linux loop devices, listing mounted images
 * through an injected report source, checking media block names, emptying and removing media
 * folders, and copying or moving folder trees. LoopDeviceInfoText writes the same "image-path
 * :" lines that ParseDiskImageFolders reads, so the two halves share one report format.
 * ListMountedDiskImages asks whatever DiskImageInfo is installed through ScopedDiskImageInfo. The
 * tree tests build a fixed source tree with MakeTree and check every copy or move against it with
 * ExpectTree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "native/media/media_block_names.h"
#include "native/media/media_folder_trees.h"
#include "native/media/mounted_disk_images.h"
#include "native/signed_media.h"
#include "platform/disk_images.h"
#include "support/file_mode.h"
#include "support/small_volume.h"
#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ModeBitsOf;
using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

TEST(DiskImageFolders, ImagePathLinesGiveTheirFoldersInReportOrder) {
  // Only the first and third image lines count: the key matches regardless of case and a trailing
  // "\r" is tolerated, but a key followed by a single blank is not read, a path with no "/" yields
  // no folder, and every other line is ignored.
  const std::string report =
      "framework       : 621.100.3\n"
      "================================================\n"
      "image-path      : /Volumes/Data/Downloads/first.dmg\n"
      "shadow-path     : <none>\n"
      "IMAGE-PATH      : /Users/me/second image.dmg\r\n"
      "image-path : /wrong/blanks.dmg\n"
      "image-path      : nofolder.dmg\n"
      "/dev/disk4\tGUID_partition_scheme\t\n";
  // Each folder keeps its trailing slash and any blanks in its name, e.g. "/Users/me/second
  // image.dmg" gives "/Users/me/".
  EXPECT_EQ(native::ParseDiskImageFolders(report),
            (std::vector<std::string>{"/Volumes/Data/Downloads/", "/Users/me/"}));
  EXPECT_TRUE(native::ParseDiskImageFolders("").empty());
}

TEST(DiskImageFolders, LoopDevicesWithBackingFilesReportLikeAttachedImages) {
  TempDir sys;
  // The temporary folder plays the role of a block-device folder: a device counts only when it has
  // loop/backing_file, so loop1 and sda add nothing.
  WriteTextFile(sys / "loop0/loop/backing_file", "/srv/images/base.img\n");
  fs::create_directories(sys / "loop1");  // not attached: no backing file
  WriteTextFile(sys / "loop10/loop/backing_file", "/media/late.img\n");
  WriteTextFile(sys / "loop2/loop/backing_file", "/media/early.img\n");
  fs::create_directories(sys / "sda");
  // The lines come in device-number order, 0, 2, 10, not text order, where "loop10" would sort
  // before "loop2"; each backing path loses its trailing newline.
  EXPECT_EQ(platform::LoopDeviceInfoText(sys.Path()),
            "image-path      : /srv/images/base.img\n"
            "image-path      : /media/early.img\n"
            "image-path      : /media/late.img\n");
  // A folder that does not exist gives an empty report rather than an error.
  EXPECT_EQ(platform::LoopDeviceInfoText(sys / "missing"), "");
}

// Replaces the platform's disk-image report; setting fail makes InfoText throw the IoError that
// ListMountedDiskImages has to absorb.
class FakeDiskImages : public platform::DiskImageInfo {
 public:
  std::string InfoText() override {
    if (fail) throw utils::IoError("no report");
    return "image-path      : /images/a.dmg\n";
  }
  bool fail = false;
};

TEST(DiskImageFolders, ListAnswersThePlatformReportsFoldersAndNoneOnError) {
  FakeDiskImages fake;
  // The fake stays installed only while scoped lives, so later tests see the real report again.
  platform::ScopedDiskImageInfo scoped(fake);
  EXPECT_EQ(native::ListMountedDiskImages(), std::vector<std::string>{"/images/"});
  fake.fail = true;
  // The thrown IoError turns into an empty list instead of leaving the call.
  EXPECT_TRUE(native::ListMountedDiskImages().empty());
}

TEST(MediaBlockNames, EmptyAbsoluteAndClimbingNamesAreRefused) {
  struct Case {
    std::string name;
    bool valid;
  };
  // "..data" passes because only a whole ".." path component is refused; a trailing slash and
  // nested names are accepted.
  const Case cases[] = {{"OFFLINE/", true}, {"Part1", true}, {"a/b/", true},  {"..data", true},
                        {"", false},        {"/x", false},   {"../x", false}, {"a/../b", false},
                        {"a/..", false},    {"..", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.valid)
      EXPECT_NO_THROW(native::CheckMediaBlockName(c.name));
    else
      EXPECT_THROW(native::CheckMediaBlockName(c.name), utils::RuntimeError);
  }
}

TEST(MediaBlockNames, EmptyingAMediaFolderStaysInsideTheDataFolder) {
  TempDir dir;
  const std::string data = dir / "data/";
  WriteTextFile(dir / "sentinel.txt", "keep");
  WriteTextFile(data + "keep.txt", "keep");
  WriteTextFile(data + "Part1/a.txt", "a");
  WriteTextFile(data + "Part1/sub/b.txt", "b");
  // This link points back at the whole temporary folder, so following it while emptying Part1
  // would also delete sentinel.txt and keep.txt, which the last two checks read back.
  fs::create_symlink(dir.Path(), data + "Part1/up");  // removed as a link, not followed
  WriteTextFile(dir / "elsewhere/c.txt", "c");
  fs::create_symlink(dir / "elsewhere", data + "Linked");

  // Each bad name must be refused by both calls before anything on disk is touched.
  for (const std::string bad : {"", "/x", "../x"}) {
    EXPECT_THROW(native::EmptyMediaFolder(data, bad), utils::RuntimeError) << bad;
    EXPECT_THROW(native::RemoveMediaFolder(data, bad), utils::RuntimeError) << bad;
  }
  // Linked leads out of the data folder; c.txt still existing afterwards shows the link's target
  // was not emptied.
  native::EmptyMediaFolder(data, "Linked/");  // a link out of the data folder: left alone
  EXPECT_TRUE(fs::exists(dir / "elsewhere/c.txt"));

  native::EmptyMediaFolder(data, "Part1/");
  // Emptying leaves the Part1 folder itself; only the following RemoveMediaFolder deletes it.
  EXPECT_TRUE(fs::is_empty(data + "Part1"));
  native::RemoveMediaFolder(data, "Part1/");
  EXPECT_FALSE(fs::exists(data + "Part1"));
  EXPECT_EQ(ReadTextFile(dir / "sentinel.txt"), "keep");
  EXPECT_EQ(ReadTextFile(data + "keep.txt"), "keep");
}

// Source tree: a.txt (0640), bin/tool (0755), deep/er/c.txt.
void MakeTree(const std::string& root) {
  WriteTextFile(root + "/a.txt", "alpha");
  ::chmod((root + "/a.txt").c_str(), 0640);
  WriteTextFile(root + "/bin/tool", "Mtool");
  ::chmod((root + "/bin/tool").c_str(), 0755);
  WriteTextFile(root + "/deep/er/c.txt", "gamma");
}

// toolBytes lets a caller expect different content in bin/tool, as the signed-media test does,
// while the modes and the other files are still checked.
void ExpectTree(const std::string& root, const std::string& toolBytes = "Mtool") {
  EXPECT_EQ(ReadTextFile(root + "/a.txt"), "alpha");
  EXPECT_EQ(ModeBitsOf(root + "/a.txt"), 0640u);
  EXPECT_EQ(ReadTextFile(root + "/bin/tool"), toolBytes);
  EXPECT_EQ(ModeBitsOf(root + "/bin/tool"), 0755u);
  EXPECT_EQ(ReadTextFile(root + "/deep/er/c.txt"), "gamma");
}

TEST(MediaFolderTrees, CopyKeepsModesReplacesFilesAndAnswersTrueForNothing) {
  TempDir dir;
  MakeTree(dir / "src");
  // A differing file with mode 0600 already sits at the target, so the copy must replace both its
  // content and its mode with the source's.
  WriteTextFile(dir / "dst/a.txt", "old");
  ::chmod((dir / "dst/a.txt").c_str(), 0600);
  EXPECT_TRUE(native::CopyFolderTree(dir / "src", dir / "dst"));
  ExpectTree(dir / "dst");
  // Copying leaves the source in place.
  EXPECT_TRUE(fs::exists(dir / "src/a.txt"));
  // A missing source counts as nothing to do and answers true for both the copy and the move.
  EXPECT_TRUE(native::CopyFolderTree(dir / "missing", dir / "dst2"));
  EXPECT_TRUE(native::CopyOrMoveFolderTree(dir / "missing", dir / "dst2", true));
}

TEST(MediaFolderTrees, SignedMediaBuildsUnscrambleCopiedExecutablesOnly) {
  TempDir dir;
  MakeTree(dir / "src");
  // The name/value pair switches the copy into its signed-media mode; it is cleared straight after
  // the copy so no later test inherits it.
  engine::Globals().database.compilerVariables = {"PELK_SIGNED", "true"};
  EXPECT_TRUE(native::CopyFolderTree(dir / "src", dir / "dst"));
  engine::Globals().database.compilerVariables.clear();
  std::string tool = "Mtool";
  // Only the first byte of the executable bin/tool changes, toggled by the constant; a.txt and
  // c.txt must arrive unchanged and the source keeps its original bytes.
  tool[0] = static_cast<char>(tool[0] ^ native::kSignedMediaFirstByteToggle);
  ExpectTree(dir / "dst", tool);
  EXPECT_EQ(ReadTextFile(dir / "src/bin/tool"), "Mtool");
}

TEST(MediaFolderTrees, CopyThatCannotWriteAnswersFalse) {
  TempDir dir;
  MakeTree(dir / "src");
  // A non-empty folder named a.txt blocks writing the file a.txt, so the copy cannot complete.
  fs::create_directories(dir / "dst/a.txt/inside");  // a folder where a file must go
  EXPECT_FALSE(native::CopyFolderTree(dir / "src", dir / "dst"));
  // The move fails the same way, and the source must survive because deleting it comes only after
  // a successful copy.
  EXPECT_FALSE(native::CopyOrMoveFolderTree(dir / "src", dir / "dst", true));
  EXPECT_TRUE(fs::exists(dir / "src"));  // a failed move deletes nothing
}

TEST(MediaFolderTrees, MoveMergesIntoTheTargetAndDeletesTheSource) {
  TempDir dir;
  // When this volume cannot be mounted, the other-volume pass is reported as skipped and only the
  // same-volume pass runs.
  testing_support::SmallVolume volume(1024);  // another file system: copied, then deleted
  // Both passes reuse the same source path; it is rebuilt each time because a successful move
  // deletes it.
  for (const bool otherVolume : {false, true}) {
    SCOPED_TRACE(otherVolume ? "other volume" : "same volume");
    if (otherVolume && !volume.Mounted()) {
      std::cout << "[ SKIPPED  ] " << volume.WhyNot() << "\n";
      continue;
    }
    const std::string source = dir / "src";
    const std::string target = (otherVolume ? volume.Path() : dir.Path()) + "/dst";
    MakeTree(source);
    // A relative link inside the tree must arrive as a link with the same text, not as a copy of
    // a.txt.
    fs::create_symlink("../a.txt", source + "/bin/link");
    WriteTextFile(target + "/a.txt", "old");
    // kept.txt exists only in the target, so it surviving shows the move merges into the target
    // instead of replacing it.
    WriteTextFile(target + "/kept.txt", "kept");
    EXPECT_TRUE(native::CopyOrMoveFolderTree(source, target, true));
    ExpectTree(target);
    EXPECT_EQ(fs::read_symlink(target + "/bin/link"), "../a.txt");
    EXPECT_EQ(ReadTextFile(target + "/kept.txt"), "kept");
    EXPECT_FALSE(fs::exists(source));
  }
}

}  // namespace
