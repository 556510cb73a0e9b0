#include "native/media/extract_media.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/variables/variable_store.h"
#include "native/archive_tool.h"
#include "native/media/archiver_library.h"
#include "native/media/copy_media.h"
#include "native/media/delete_media.h"
#include "native/media/media_progress.h"
#include "native/media/media_worker_wait.h"
#include "support/dirty_pages.h"
#include "support/file_mode.h"
#include "support/progress_recorder.h"
#include "support/run_worker.h"
#include "support/small_volume.h"
#include "support/temp_dir.h"
#include "utils/child_launch.h"
#include "utils/locations.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::RunToEnd;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using Args = std::vector<std::string>;

using media_test::kArchiver;

// The real archiver as zelt.lib in a library folder of the test's own; the data folder lies in
// dir_/media/data/, so anything an extraction leaves beside it shows in dir_/media.
class MediaWorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!archiver_.Use(dir_ / "lib")) GTEST_SKIP() << kArchiver << " is not installed";
    fs::create_directories(data_);
  }

  // Archives the paths (relative to folder) with the archiver itself, as a build would.
  std::string Archive(const std::string& name, const std::string& folder, const Args& paths,
                      const Args& switches = {}) {
    utils::ChildCommand child;
    child.executable = kArchiver;
    child.arguments = {"a", "-t7z"};
    child.arguments.insert(child.arguments.end(), switches.begin(), switches.end());
    child.arguments.push_back(dir_ / name);
    child.arguments.insert(child.arguments.end(), paths.begin(), paths.end());
    child.workingFolder = folder;
    EXPECT_EQ(utils::RunChild(child).rawStatus, 0);
    return dir_ / name;
  }

  // Block "Part1": Part1/app/one.txt, Part1/two.bin (0750), Part1/rest.txt, Part1/FileBag3/x.txt,
  // Part1/lib/a.txt.
  std::string BlockArchive(const Args& switches = {}) {
    WriteTextFile(dir_ / "src/Part1/app/one.txt", "one");
    WriteTextFile(dir_ / "src/Part1/two.bin", "two");
    ::chmod((dir_ / "src/Part1/two.bin").c_str(), 0750);
    WriteTextFile(dir_ / "src/Part1/rest.txt", "rest");
    WriteTextFile(dir_ / "src/Part1/FileBag3/x.txt", "bag");
    WriteTextFile(dir_ / "src/Part1/lib/a.txt", "a");
    return Archive("Part1.7zip", dir_ / "src", {"Part1"}, switches);
  }

  std::shared_ptr<native::ExtractMediaRun> ExtractRun(const std::string& archive) {
    auto run = std::make_shared<native::ExtractMediaRun>();
    run->ExtractMediaArchive = archive;
    run->ExtractMediaDestination = data_;
    run->ExtractMediaCaption = "Extracting Web Media: Part1";
    // one.txt to two places, two.bin into the data folder itself, the folder lib whole;
    // another archive's entry.
    run->ExtractMediaFileMoves = {"Part1",     "app/one.txt", "bin",     "PART1",    "app/one.txt",
                                  "copy",      "part1",       "two.bin", "",         "Part1",
                                  "lib/a.txt", "lib",         "Other",   "rest.txt", "x"};
    return run;
  }

  // What lies beside the data folder: only the data folder may.
  std::vector<std::string> BesideData() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "media"))
      if (entry.path().filename() != "data") names.push_back(entry.path().filename());
    return names;
  }

  void ExpectPlaced() {
    EXPECT_EQ(ReadTextFile(data_ + "bin/one.txt"), "one");
    EXPECT_EQ(ReadTextFile(data_ + "copy/one.txt"), "one");
    EXPECT_EQ(ReadTextFile(data_ + "two.bin"), "two");
    EXPECT_EQ(fs::status(data_ + "two.bin").permissions(), static_cast<fs::perms>(0750));
    EXPECT_EQ(ReadTextFile(data_ + "Part1/FileBag3/x.txt"), "bag");
    EXPECT_EQ(ReadTextFile(data_ + "lib/a.txt"), "a");
    EXPECT_FALSE(fs::exists(data_ + "x"));
    EXPECT_FALSE(fs::exists(data_ + "rest.txt"));
    EXPECT_FALSE(fs::exists(data_ + "Part1/rest.txt"));
  }

  TempDir dir_;
  std::string data_ = dir_ / "media/data/";

 private:
  media_test::ArchiverLibrary archiver_;
};

TEST_F(MediaWorkerTest, PlacesMovedFilesAndFolderBagsThenDeletesTheDownload) {
  auto run = ExtractRun(BlockArchive());
  run->ExtractMediaCopyWebLock = dir_ / "weblock";
  fs::create_directories(dir_ / "weblock");
  RunToEnd(run, native::StartExtractMedia);
  EXPECT_TRUE(run->ExtractMediaResult);
  EXPECT_FALSE(run->ExtractMediaCopyFiles);  // every rename worked
  ExpectPlaced();
  EXPECT_FALSE(fs::exists(dir_ / "Part1.7zip"));
  EXPECT_TRUE(fs::exists(dir_ / "weblock/Part1.7zip"));
  EXPECT_TRUE(BesideData().empty());
}

// A folder whose files all go into a new folder of the data folder moves whole; one that holds
// a file no entry names, or whose target folder exists already, is placed file by file. Either
// way only the named files arrive, with their modes, in folders made as the data folder makes
// them (not with the archive's folder modes), and what was in an existing folder stays.
TEST_F(MediaWorkerTest, WholeFoldersMoveOnlyWhenEveryFileInThemIsPlacedThere) {
  const std::string src = dir_ / "src/Part1/";
  WriteTextFile(src + "lib/a.txt", "a");
  WriteTextFile(src + "lib/b.bin", "b");
  ::chmod((src + "lib/b.bin").c_str(), 0750);
  ::chmod((src + "lib").c_str(), 0777);
  WriteTextFile(src + "docs/x.txt", "x");
  WriteTextFile(src + "docs/unlisted.txt", "not placed");
  WriteTextFile(src + "share/s.txt", "s");
  WriteTextFile(src + "one/only.txt", "only");
  WriteTextFile(data_ + "share/keep.txt", "the user's");
  auto run = ExtractRun(Archive("Part1.7zip", dir_ / "src", {"Part1"}));
  run->ExtractMediaFileMoves = {"Part1", "lib/a.txt",    "lib/",   "Part1", "lib/b.bin",   "lib",
                                "Part1", "docs/x.txt",   "doc",    "Part1", "share/s.txt", "share",
                                "Part1", "one/only.txt", "deep/er"};
  RunToEnd(run, native::StartExtractMedia);
  EXPECT_TRUE(run->ExtractMediaResult);
  EXPECT_EQ(ReadTextFile(data_ + "lib/a.txt"), "a");
  EXPECT_EQ(ReadTextFile(data_ + "lib/b.bin"), "b");
  EXPECT_EQ(testing_support::ModeBitsOf(data_ + "lib/b.bin"), 0750u);
  EXPECT_EQ(testing_support::ModeBitsOf(data_ + "lib"), testing_support::ModeBitsOf(data_ + "doc"));
  EXPECT_EQ(ReadTextFile(data_ + "doc/x.txt"), "x");
  EXPECT_FALSE(fs::exists(data_ + "doc/unlisted.txt"));
  EXPECT_EQ(ReadTextFile(data_ + "share/s.txt"), "s");
  EXPECT_EQ(ReadTextFile(data_ + "share/keep.txt"), "the user's");
  EXPECT_EQ(ReadTextFile(data_ + "deep/er/only.txt"), "only");
  EXPECT_EQ(testing_support::ModeBitsOf(data_ + "deep/er"),
            testing_support::ModeBitsOf(data_ + "doc"));
  EXPECT_TRUE(BesideData().empty());
}

TEST_F(MediaWorkerTest, PlacesByCopyingAndKeepsALocalArchive) {
  auto run = ExtractRun(BlockArchive());
  run->ExtractMediaLocalCopy = true;
  run->ExtractMediaCopyFiles = true;
  RunToEnd(run, native::StartExtractMedia);
  EXPECT_TRUE(run->ExtractMediaResult);
  ExpectPlaced();
  EXPECT_TRUE(fs::exists(dir_ / "Part1.7zip"));
  EXPECT_TRUE(BesideData().empty());
}

// The data folder as the root of another file system: the extraction folder lies beside it, on
// the parent's, so every placement and bag crosses file systems.
TEST_F(MediaWorkerTest, PlacesIntoADataFolderOnAnotherFileSystem) {
  testing_support::SmallVolume volume(4096);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  data_ = volume.Path() + "/";
  auto run = ExtractRun(BlockArchive());
  RunToEnd(run, native::StartExtractMedia);
  EXPECT_TRUE(run->ExtractMediaResult);
  EXPECT_FALSE(run->ExtractMediaCopyFiles);
  ExpectPlaced();
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(volume.Path()).parent_path()),
                          fs::directory_iterator{}),
            1);  // the mount point alone: no extraction folder left beside it
}

// A block is marked complete once its worker succeeds, so by then everything it placed must be
// on the disk, whether moved, copied, moved as a whole folder or as a folder bag; the OFFLINE
// copy's files too (40 here: synced through their file system).
TEST_F(MediaWorkerTest, WhatIsPlacedIsOnTheDiskWhenTheRunSucceeds) {
  if (!testing_support::UnwrittenPagesShowIn(dir_.Path()))
    GTEST_SKIP() << "unwritten pages cannot be told apart here (not root, or a memory file system)";
  const std::vector<std::string> placed = {"bin/one.txt", "copy/one.txt", "two.bin", "lib/a.txt",
                                           "Part1/FileBag3/x.txt"};
  const std::string archive = BlockArchive();
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy mode" : "move mode");
    fs::remove_all(data_);
    fs::create_directories(data_);
    auto run = ExtractRun(archive);
    run->ExtractMediaLocalCopy = true;
    run->ExtractMediaCopyFiles = copy;
    RunToEnd(run, native::StartExtractMedia);
    ASSERT_TRUE(run->ExtractMediaResult);
    ExpectPlaced();
    for (const std::string& file : placed)
      EXPECT_EQ(testing_support::HasUnwrittenPages(data_ + file), false) << file;
  }

  const std::string setup = dir_ / "setup/";
  for (int i = 0; i < 40; ++i)
    WriteTextFile(setup + "OFFLINE/d" + std::to_string(i % 4) + "/f" + std::to_string(i),
                  std::string(5000, 'o'));
  auto offline = std::make_shared<native::CopyMediaRun>();
  offline->CopyMediaSource = setup;
  offline->CopyMediaDestination = data_;
  RunToEnd(offline, native::StartCopyMedia);
  ASSERT_TRUE(offline->CopyMediaResult);
  for (int i = 0; i < 40; ++i) {
    const std::string file = data_ + "OFFLINE/d" + std::to_string(i % 4) + "/f" + std::to_string(i);
    EXPECT_EQ(ReadTextFile(file), std::string(5000, 'o'));
    EXPECT_EQ(testing_support::HasUnwrittenPages(file), false) << file;
  }
}

TEST_F(MediaWorkerTest, PasswordArchivesOpenOnlyWithTheirPassword) {
  const std::string archive = BlockArchive({"-pblock secret", "-mhe=on"});
  // The archiver behind a wrapper that records its arguments.
  ::unlink((dir_ / "lib/zelt.lib").c_str());
  WriteTextFile(dir_ / "lib/zelt.lib", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " + dir_ / "args" +
                                           "\nexec " + kArchiver + " \"$@\"\n");
  ::chmod((dir_ / "lib/zelt.lib").c_str(), 0700);
  auto wrong = ExtractRun(archive);
  wrong->ExtractMediaPassword = "wrong";
  wrong->ExtractMediaLocalCopy = true;
  RunToEnd(wrong, native::StartExtractMedia);
  EXPECT_FALSE(wrong->ExtractMediaResult);
  EXPECT_FALSE(wrong->ExtractMediaRetryable);
  EXPECT_FALSE(fs::exists(data_ + "two.bin"));

  auto right = ExtractRun(archive);
  right->ExtractMediaPassword = "block secret";
  RunToEnd(right, native::StartExtractMedia);
  EXPECT_TRUE(right->ExtractMediaResult);
  ExpectPlaced();
  EXPECT_TRUE(BesideData().empty());
  const std::string arguments = ReadTextFile(dir_ / "args");
  EXPECT_NE(arguments.find(archive), std::string::npos);
  EXPECT_EQ(arguments.find("secret"), std::string::npos);
  EXPECT_EQ(arguments.find("wrong"), std::string::npos);
}

TEST_F(MediaWorkerTest, FailuresPlaceNothingAndLeaveNoExtractionFolder) {
  const std::string good = BlockArchive();
  std::string bytes = ReadTextFile(good);
  for (std::size_t i = 40; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(~bytes[i]);
  WriteTextFile(dir_ / "corrupt.7zip", bytes);
  fs::create_directories(data_ + "busy/two.bin/inside");  // a folder where the file must go
  // A placement that fails in move mode restarts the run in copy mode, which fails again.
  struct Case {
    const char* name;
    std::string archive;
    Args moves;
    bool restarted;
  };
  const Case cases[] = {
      {"corrupt archive", dir_ / "corrupt.7zip", {}, false},
      {"missing archive", dir_ / "none.7zip", {}, false},
      {"an entry names no file", good, {"Part1", "app/none.txt", "bin"}, true},
      {"an entry climbs out", good, {"Part1", "../Part1/two.bin", "bin"}, true},
      {"a target climbs out", good, {"Part1", "two.bin", "../outside"}, true},
      {"the target is a folder", good, {"Part1", "two.bin", "busy"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = ExtractRun(c.archive);
    run->ExtractMediaLocalCopy = true;
    run->ExtractMediaFileMoves = c.moves;
    RunToEnd(run, native::StartExtractMedia);
    EXPECT_FALSE(run->ExtractMediaResult);
    EXPECT_EQ(run->ExtractMediaCopyFiles, c.restarted);
    EXPECT_TRUE(BesideData().empty());
    EXPECT_FALSE(fs::exists(data_ + "bin/one.txt"));
    EXPECT_FALSE(fs::exists(data_ + "bin/two.bin"));
  }
  EXPECT_TRUE(fs::exists(good));  // a local copy is never deleted
}

// What the archiver makes of entries stored with "..", with an absolute path, and of links
// that lead out: all of it stays inside the extraction folder, and placing takes no link.
TEST_F(MediaWorkerTest, CraftedEntriesNeverLeaveTheExtractionFolder) {
  WriteTextFile(dir_ / "victim.txt", "original");
  WriteTextFile(dir_ / "craft/a/b/victim.txt", "replaced");
  WriteTextFile(dir_ / "craft/Part1/plain.txt", "plain");
  fs::create_symlink(dir_ / "victim.txt", dir_ / "craft/Part1/abs-link.txt");
  WriteTextFile(dir_ / "rel/Part1/plain.txt", "plain");
  fs::create_symlink("../../../../victim.txt", dir_ / "rel/Part1/rel-link.txt");
  // "../../victim.txt" from craft/a/b, and the absolute path of victim.txt itself.
  const std::string dotdot =
      Archive("dotdot.7zip", dir_ / "craft/a/b", {"-spf", "../../../victim.txt"});
  ASSERT_EQ(::chmod((dir_ / "craft/a/b/victim.txt").c_str(), 0644), 0);
  WriteTextFile(dir_ / "abs-source/victim.txt", "replaced");
  const std::string absolute =
      Archive("absolute.7zip", dir_ / "abs-source", {"-spf", dir_ / "abs-source/victim.txt"});
  const std::string links = Archive("Part1.7zip", dir_ / "craft", {"-snl", "Part1"});
  const std::string relative = Archive("rel/Part1.7zip", dir_ / "rel", {"-snl", "Part1"});
  ::unlink((dir_ / "abs-source/victim.txt").c_str());

  for (const std::string& archive : {dotdot, absolute}) {
    auto run = ExtractRun(archive);
    run->ExtractMediaLocalCopy = true;
    RunToEnd(run, native::StartExtractMedia);
    EXPECT_TRUE(run->ExtractMediaResult) << archive;
  }
  // The archiver turns an absolute link into one inside its output folder; placing refuses it.
  auto run = ExtractRun(links);
  run->ExtractMediaLocalCopy = true;
  run->ExtractMediaFileMoves = {"Part1", "plain.txt", "", "Part1", "abs-link.txt", ""};
  RunToEnd(run, native::StartExtractMedia);
  EXPECT_FALSE(run->ExtractMediaResult);
  // A relative link that climbs out makes the archiver fail.
  run = ExtractRun(relative);
  run->ExtractMediaLocalCopy = true;
  run->ExtractMediaFileMoves = {"Part1", "plain.txt", ""};
  RunToEnd(run, native::StartExtractMedia);
  EXPECT_FALSE(run->ExtractMediaResult);
  EXPECT_EQ(ReadTextFile(dir_ / "victim.txt"), "original");
  EXPECT_FALSE(fs::exists(dir_ / "abs-source/victim.txt"));
  EXPECT_FALSE(fs::exists(data_ + "abs-link.txt"));
  EXPECT_TRUE(BesideData().empty());
}

TEST_F(MediaWorkerTest, CancelEndsTheArchiverAndRemovesTheExtractionFolder) {
  // An archiver that records its process id and hangs.
  ::unlink((dir_ / "lib/zelt.lib").c_str());
  WriteTextFile(dir_ / "lib/zelt.lib",
                "#!/bin/sh\necho $$ > " + dir_ / "pid" + "\nexec sleep 60\n");
  ::chmod((dir_ / "lib/zelt.lib").c_str(), 0700);
  WriteTextFile(dir_ / "Part1.7zip", "not read");
  auto run = ExtractRun(dir_ / "Part1.7zip");
  const auto took = RunToEnd(run, native::StartExtractMedia, [this] {
    return fs::exists(dir_ / "pid") && fs::file_size(dir_ / "pid") > 0;
  });
  EXPECT_LT(took, std::chrono::seconds(4));
  EXPECT_FALSE(run->ExtractMediaResult);
  const pid_t pid = std::stoi(ReadTextFile(dir_ / "pid"));
  EXPECT_NE(::kill(pid, 0), 0);  // gone and reaped
  EXPECT_TRUE(BesideData().empty());
}

TEST_F(MediaWorkerTest, TheMediaWaitAsksTheWorkerToStopOnCancel) {
  ::unlink((dir_ / "lib/zelt.lib").c_str());
  WriteTextFile(dir_ / "lib/zelt.lib", "#!/bin/sh\nexec sleep 60\n");
  ::chmod((dir_ / "lib/zelt.lib").c_str(), 0700);
  auto run = ExtractRun(dir_ / "Part1.7zip");
  engine::SetVariable("PELK_IsCancelled", "TRUE", "");
  const bool cancelled = native::WaitForMediaWorker(*run, native::kExtractMediaTimer,
                                                    [run] { native::StartExtractMedia(run); });
  engine::SetVariable("PELK_IsCancelled", "FALSE", "");
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(run->finished);
  EXPECT_FALSE(run->abandoned);
  EXPECT_FALSE(run->ExtractMediaResult);
  EXPECT_TRUE(BesideData().empty());
}

TEST_F(MediaWorkerTest, OfflineCopyTakesOnlyMissingFilesWithTheirModes) {
  const std::string setup = dir_ / "setup/";
  WriteTextFile(setup + "OFFLINE/a.txt", "new a");
  WriteTextFile(setup + "OFFLINE/sub/tool", "tool");
  ::chmod((setup + "OFFLINE/sub/tool").c_str(), 0751);
  WriteTextFile(setup + "app.res", "archive");
  WriteTextFile(data_ + "OFFLINE/a.txt", "kept a");
  fs::create_directories(dir_ / "weblock");
  auto run = std::make_shared<native::CopyMediaRun>();
  run->CopyMediaSource = setup + "data/";  // no OFFLINE there: its parent holds it
  run->CopyMediaDestination = data_;
  run->CopyMediaCopyWebLock = dir_ / "weblock";
  run->CopyMediaSetupArchive = setup + "app.res";
  RunToEnd(run, native::StartCopyMedia);
  EXPECT_TRUE(run->CopyMediaResult);
  EXPECT_EQ(ReadTextFile(data_ + "OFFLINE/a.txt"), "kept a");
  EXPECT_EQ(ReadTextFile(data_ + "OFFLINE/sub/tool"), "tool");
  EXPECT_EQ(fs::status(data_ + "OFFLINE/sub/tool").permissions(), static_cast<fs::perms>(0751));
  EXPECT_EQ(ReadTextFile(dir_ / "weblock/app.res"), "archive");

  ASSERT_EQ(::mkfifo((setup + "OFFLINE/sub/pipe").c_str(), 0600), 0);  // cannot be copied
  auto failing = std::make_shared<native::CopyMediaRun>();
  failing->CopyMediaSource = setup;
  failing->CopyMediaDestination = data_;
  RunToEnd(failing, native::StartCopyMedia);
  EXPECT_FALSE(failing->CopyMediaResult);

  auto missing = std::make_shared<native::CopyMediaRun>();  // no OFFLINE folder anywhere
  missing->CopyMediaSource = dir_ / "nowhere/data/";
  missing->CopyMediaDestination = data_;
  RunToEnd(missing, native::StartCopyMedia);
  EXPECT_FALSE(missing->CopyMediaResult);
}

// 600 files in six folders (copied on several threads): progress while the copy runs, far less
// often than once a file, the last report for the list's last file at 100%. A stop asked for
// before the copy starts copies nothing.
TEST_F(MediaWorkerTest, OfflineCopyReportsAtABoundedRateAndStops) {
  const std::string setup = dir_ / "setup/";
  for (int i = 0; i < 600; ++i)
    WriteTextFile(setup + "OFFLINE/d" + std::to_string(i % 6) + "/f" + std::to_string(i), "o");
  const auto copyRun = [&] {
    auto run = std::make_shared<native::CopyMediaRun>();
    run->CopyMediaSource = setup;
    run->CopyMediaDestination = data_;
    return run;
  };
  auto stopped = copyRun();
  stopped->RequestStop();
  RunToEnd(stopped, native::StartCopyMedia);
  EXPECT_FALSE(stopped->CopyMediaResult);
  EXPECT_FALSE(fs::exists(data_ + "OFFLINE"));

  testing_support::ProgressRecorder recorder;
  const engine::ScopedProgressDisplay display(recorder);
  auto run = copyRun();
  RunToEnd(run, native::StartCopyMedia);
  EXPECT_TRUE(run->CopyMediaResult);
  for (int i = 0; i < 600; ++i)
    EXPECT_TRUE(fs::exists(data_ + "OFFLINE/d" + std::to_string(i % 6) + "/f" + std::to_string(i)));
  ASSERT_GE(recorder.reports.size(), 3u);
  EXPECT_LT(recorder.reports.size(), 200u) << "not one a file";
  EXPECT_TRUE(std::is_sorted(recorder.positions.begin(), recorder.positions.end()));
  EXPECT_EQ(recorder.positions.back(), 100);
  EXPECT_NE(recorder.reports.back().find(", 100% complete 100/100"), std::string::npos)
      << recorder.reports.back();
  EXPECT_EQ(recorder.reports.back().rfind("f", 0), 0u) << recorder.reports.back();
}

TEST(MediaWorkers, TheDeleteWorkerOnlyReportsThePairedResult) {
  for (const bool paired : {false, true}) {
    auto run = std::make_shared<native::DirectDeleteRun>();
    run->DirectCompressResult = paired;
    RunToEnd(run, native::StartDirectDelete);
    EXPECT_EQ(run->DirectDeleteResult, paired);
  }
}

TEST(MediaWorkers, ProgressReportsTheirTextsAndTheCancelFlag) {
  engine::SetVariable("PELK_thCancelled", "", "");
  EXPECT_TRUE(native::ExtractMediaProgress("Extracting Web Media: B", "dir/file.txt", 49, 100));
  EXPECT_EQ(engine::GetVariable("PELK_thProgressText"),
            "Extracting Web Media: B\rfile.txt, 50% complete");
  EXPECT_EQ(engine::GetVariable("PELK_thProgress"), "50");
  EXPECT_TRUE(native::DeleteProgress("x", 500, 100));
  EXPECT_EQ(engine::GetVariable("PELK_thProgressText"), "100% complete");
  EXPECT_TRUE(native::GrabMediaProgress("Downloading Web Media: B", 7, "1,000 bytes received"));
  EXPECT_EQ(engine::GetVariable("PELK_thProgressText"),
            "Downloading Web Media: B\r1,000 bytes received");
  engine::SetVariable("PELK_thProgressText", "from the plug-in", "");
  engine::SetVariable("PELK_thMax", "400", "");
  engine::SetVariable("PELK_thMin", "100", "");
  engine::SetVariable("PELK_thCancelled", "TRUE", "");
  EXPECT_FALSE(native::GrabMediaPluginProgress("caption", 250, "$PELK$"));
  EXPECT_EQ(engine::GetVariable("PELK_thProgressText"), "from the plug-in");
  EXPECT_EQ(engine::GetVariable("PELK_thProgress"), "250");
  EXPECT_EQ(engine::GetVariable("PELK_thMax"), "400");
  EXPECT_EQ(engine::GetVariable("PELK_thMin"), "100");
  engine::SetVariable("PELK_thCancelled", "", "");
}

}  // namespace
