/*
 * Tests AcquireMediaBlock, which makes a named media block ready in the data folder before script
 * lines use it. It takes the block's archive from local media when found (beside the setup bundle,
 * in SFXPATH or GPOPATH, or beside a mounted disk image), otherwise it downloads it from the
 * request's URLs. It extracts the archive with the archiver library, applies the database's media
 * moves, and leaves an empty marker file named after the revision code. Retry questions go through
 * a MediaRetryQuestions hook, cancelling goes through PELK_IsCancelled, and MediaAcquisitionState
 * carries answers across blocks. WebBuildScriptTest drives the same path through "Web Media Block"
 * and "@Part1" script lines.
 */
#include "native/media/acquire_media_block.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/hosts/worker_active.h"
#include "engine/interpreter/script_run.h"
#include "engine/script_harness.h"
#include "engine/variables/variable_store.h"
#include "native/download/download_fixture.h"
#include "native/install/native_engine_host.h"
#include "native/lifecycle/boot_strap.h"
#include "native/media/archiver_library.h"
#include "native/media/media_retry_questions.h"
#include "native/media/native_media_host.h"
#include "platform/disk_images.h"
#include "support/process_state.h"
#include "support/quiet_http_server.h"
#include "support/temp_dir.h"
#include "utils/child_launch.h"
#include "utils/errors.h"
#include "utils/text_case.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::ScriptHarness;
using testing_support::WriteTextFile;

using media_test::kArchiver;

// Answers the retry questions from a script: true and false are choices, Cancel ends.
class ScriptedQuestions : public native::MediaRetryQuestions {
 public:
  // Answers are used in order, and any question past the end of the list gets kCancel.
  enum Answer { kCancel, kNo, kYes };
  explicit ScriptedQuestions(std::vector<Answer> answers) : answers_(std::move(answers)) {}
  bool AskRetryDownload(bool& resume) override { return Ask("download", resume); }
  bool AskRetryExtract(bool& download) override { return Ask("extract", download); }
  std::vector<std::string> asked;

 private:
  bool Ask(const char* what, bool& choice) {
    asked.push_back(what);
    // Each question must be asked while a worker is marked active; the tests then check the flag
    // is clear once acquisition returns.
    EXPECT_TRUE(engine::WorkerActive());
    // With {kNo, kCancel}, the first call sets choice false and answers true, the second answers
    // false, and any later call also answers false.
    const Answer answer = asked.size() <= answers_.size() ? answers_[asked.size() - 1] : kCancel;
    choice = answer == kYes;
    return answer != kCancel;
  }
  std::vector<Answer> answers_;
};

class FixedDiskImages : public platform::DiskImageInfo {
 public:
  explicit FixedDiskImages(std::string text) : text_(std::move(text)) {}
  // The fixed text is read as "image-path : <path>" lines, and the folder of each image is
  // searched for local archives.
  std::string InfoText() override { return text_; }

 private:
  std::string text_;
};

// A web block "Part1/" served by the loopback nginx, the real archiver as zelt.lib, the data
// folder in dir_/media/data/ and the setup bundle's runtime folder three levels below dir_/app/.
class AcquireMediaBlockTest : public download_test::DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    if (IsSkipped()) return;
    // Use puts the archiver in dir_/lib as zelt.lib; without it every test of this fixture is
    // skipped.
    if (!archiver_.Use(dir_ / "lib")) GTEST_SKIP() << kArchiver << " is not installed";
    fs::create_directories(data_);
    engine::Globals().dataFolder = data_;
    engine::Globals().database.revisionCode = "{REV-1}";
    // Moves come in triples of block, path inside the block, and destination folder. Here
    // app/one.txt from Part1 goes to both bin and copy, which ExpectPlaced checks.
    engine::Globals().database.mediaFileMoves = {"Part1", "app/one.txt", "bin",
                                                 "Part1", "app/one.txt", "copy"};
    // EXEDIR names the bundle's MacOS folder, three levels below dir_/app/. dir_/app/ is where the
    // "beside the setup bundle" case puts its archive.
    engine::DefineVariable("EXEDIR", dir_ / "app/Setup.app/Contents/MacOS/", "");
    fs::create_directories(dir_ / "app/Setup.app/Contents/MacOS");
    archive_ = BlockArchive();
    // The pid and the static serial_ make the path differ for each process and each test, so tests
    // sharing the server root never fetch each other's files.
    urlPath_ = "/blocks/" + std::to_string(::getpid()) + "/" + std::to_string(serial_++) + "/";
    fs::create_directories(server_->Root() + urlPath_);
    fs::copy_file(archive_, server_->Root() + urlPath_ + "Part1.7zip");
  }

  std::string BlockArchive() {
    WriteTextFile(dir_ / "src/Part1/app/one.txt", "one");
    // The archive is built from src with the folder Part1 as its top entry, so extracting it
    // yields the Part1/ block.
    utils::ChildCommand child;
    child.executable = kArchiver;
    // With the archiver's "a" command, an existing archive at this path would be added to;
    // WebBuildScriptTest removes it first for that reason.
    child.arguments = {"a", "-t7z", dir_ / "built/Part1.7zip", "Part1"};
    child.workingFolder = dir_ / "src";
    fs::create_directories(dir_ / "built");
    EXPECT_EQ(utils::RunChild(child).rawStatus, 0);
    return dir_ / "built/Part1.7zip";
  }
  // A corrupt copy of the block served beside it; answers its file name.
  std::string CorruptName() {
    CorruptCopy(server_->Root() + urlPath_ + "corrupt.7zip");
    return "corrupt.7zip";
  }
  std::string CorruptCopy(const std::string& at) {
    std::string bytes = ReadTextFile(archive_);
    // Every seventh byte from offset 40 on is inverted, and the first 40 bytes are left as they
    // were.
    for (std::size_t i = 40; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(~bytes[i]);
    WriteTextFile(at, bytes);
    return at;
  }

  native::MediaBlockRequest Request(const std::string& file = "Part1.7zip") const {
    native::MediaBlockRequest request;
    request.blockName = "Part1/";
    request.urls = {server_->HttpUrl(urlPath_ + file)};
    // A download lands at data_/Part1.7zip; the first test checks it is deleted once the block is
    // placed.
    request.archive = data_ + "Part1.7zip";
    return request;
  }

  bool Acquire(const native::MediaBlockRequest& request) {
    return native::AcquireMediaBlock(run_, request, state_);
  }
  // The error an acquisition raises; empty when it succeeds.
  std::string AcquireError(const native::MediaBlockRequest& request) {
    try {
      Acquire(request);
    } catch (const utils::RuntimeError& e) {
      return e.what();
    }
    return "";
  }

  // Mark is the count of requests the server has seen, so a later count equal to it proves nothing
  // was fetched.
  std::size_t Mark() const { return server_->Requests().size(); }
  // The downloads since mark: each is a size probe and the transfer.
  std::size_t DownloadsSince(std::size_t mark, std::size_t expected) const {
    // Each download makes two requests, so for example four requests since the mark count as two
    // downloads.
    return RequestsSince(mark, 2 * expected).size() / 2;
  }
  // The marker is a file named after the revision code inside the block's folder.
  std::string Marker() const { return data_ + "Part1/{REV-1}"; }
  void ExpectPlaced() const {
    EXPECT_EQ(ReadTextFile(data_ + "bin/one.txt"), "one");
    EXPECT_EQ(ReadTextFile(data_ + "copy/one.txt"), "one");
    EXPECT_TRUE(fs::is_regular_file(Marker()));
    EXPECT_EQ(fs::file_size(Marker()), 0u);
  }
  // The entries of dir_/media other than data, used to show that no extraction or download folder
  // is left beside the data folder.
  std::vector<std::string> BesideData() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "media"))
      if (entry.path().filename() != "data") names.push_back(entry.path().filename());
    return names;
  }

  ScriptHarness harness_;
  engine::ScriptLists lists_;
  engine::ParameterLists parameters_;
  // run_ is built from lists_ and parameters_, so those members must stay declared above it;
  // members are initialised in declaration order.
  engine::ScriptRun run_{lists_, parameters_};
  native::MediaAcquisitionState state_;
  // data_ is built from the base fixture's dir_.
  std::string data_ = dir_ / "media/data/";
  std::string archive_;
  std::string urlPath_;
  // serial_ is shared by every test in the process, which keeps each urlPath_ new.
  static inline int serial_ = 0;

 private:
  media_test::ArchiverLibrary archiver_;
};

TEST_F(AcquireMediaBlockTest, DownloadsPlacesAndMarksOnceThenAnswersFromTheMarker) {
  std::size_t mark = Mark();
  EXPECT_TRUE(Acquire(Request()));
  ExpectPlaced();
  EXPECT_FALSE(fs::exists(data_ + "Part1.7zip"));  // the download is deleted once placed
  EXPECT_TRUE(BesideData().empty());
  EXPECT_FALSE(engine::WorkerActive());
  EXPECT_EQ(DownloadsSince(mark, 1), 1u);

  mark = Mark();
  // Removing a placed file does not cause a refetch, because only the marker decides whether the
  // block is complete.
  fs::remove(data_ + "bin/one.txt");
  EXPECT_TRUE(Acquire(Request()));
  EXPECT_FALSE(fs::exists(data_ + "bin/one.txt"));  // the marker says complete: nothing fetched
  EXPECT_EQ(server_->Requests().size(), mark);

  // Without its marker the block is emptied and fetched again.
  fs::remove(Marker());
  // A file left in the block folder must be gone after the refetch, which shows the folder is
  // emptied first.
  WriteTextFile(data_ + "Part1/stale.txt", "old");
  EXPECT_TRUE(Acquire(Request()));
  ExpectPlaced();
  EXPECT_FALSE(fs::exists(data_ + "Part1/stale.txt"));
}

TEST_F(AcquireMediaBlockTest, RemoveFetchesNothingAndBadBlockNamesAreErrors) {
  // With REMOVE set to TRUE, acquisition answers true without a request and without creating the
  // block folder.
  engine::DefineVariable("REMOVE", "TRUE", "");
  const std::size_t mark = Mark();
  EXPECT_TRUE(Acquire(Request()));
  EXPECT_FALSE(fs::exists(data_ + "Part1"));
  EXPECT_EQ(server_->Requests().size(), mark);
  engine::SetVariable("REMOVE", "FALSE", "");
  // An empty name, an absolute name and a name climbing out with ".." each raise an error, and the
  // worker flag is clear again afterwards.
  for (const char* name : {"", "/x", "../x"}) {
    native::MediaBlockRequest request = Request();
    request.blockName = name;
    EXPECT_NE(AcquireError(request), "") << name;
    EXPECT_FALSE(engine::WorkerActive());
  }
}

TEST_F(AcquireMediaBlockTest, ALocalArchiveIsExtractedWithoutADownloadAndKept) {
  struct Case {
    const char* what;
    std::string folder;  // where the archive lies
    const char* variable;
  };
  const std::vector<Case> cases = {
      {"beside the setup bundle", dir_ / "app/", nullptr},
      {"in SFXPATH", dir_ / "sfx/", "SFXPATH"},
      {"in GPOPATH", dir_ / "gpo/", "GPOPATH"},
      {"beside a disk image", dir_ / "images/", nullptr},
  };
  FixedDiskImages images("image-path      : " + std::string(dir_ / "images/Setup.dmg") + "\n");
  platform::ScopedDiskImageInfo imagesSlot(images);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The data folder is cleared for each case so a marker from the previous case cannot answer.
    fs::remove_all(data_);
    fs::create_directories(c.folder);
    const std::string local = c.folder + "Part1.7zip";
    fs::copy_file(archive_, local);
    if (c.variable) engine::DefineVariable(c.variable, c.folder, "");
    const std::size_t mark = Mark();
    EXPECT_TRUE(Acquire(Request()));
    ExpectPlaced();
    // A local archive is kept after extraction, unlike a downloaded one.
    EXPECT_TRUE(fs::exists(local));
    EXPECT_EQ(server_->Requests().size(), mark);
    fs::remove(local);
    // The variable is emptied so the next case cannot find the archive through it.
    if (c.variable) engine::SetVariable(c.variable, "", "");
  }
}

TEST_F(AcquireMediaBlockTest, DownloadFailuresAskToResumeUntilCancelledSilentRunsEndAtOnce) {
  const std::string error = "Unable to download installation data from the web";
  {
    // kNo means do not resume, so the second attempt downloads anew; kCancel then ends it. That
    // gives two questions and two downloads.
    ScriptedQuestions questions({ScriptedQuestions::kNo, ScriptedQuestions::kCancel});
    native::ScopedMediaRetryQuestions slot(questions);
    const std::size_t mark = Mark();
    EXPECT_EQ(AcquireError(Request("missing.7zip")), error);
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"download", "download"}));
    EXPECT_EQ(DownloadsSince(mark, 2), 2u);
    EXPECT_FALSE(state_.resume);  // the answer carries over to the next block
    EXPECT_FALSE(engine::WorkerActive());
    EXPECT_FALSE(fs::exists(Marker()));
  }
  {
    ScriptedQuestions questions({ScriptedQuestions::kYes});
    native::ScopedMediaRetryQuestions slot(questions);
    // In silent mode no question is asked; the first failure ends acquisition with the same error.
    engine::Globals().silentMode = true;
    EXPECT_EQ(AcquireError(Request("missing.7zip")), error);
    EXPECT_TRUE(questions.asked.empty());
    engine::Globals().silentMode = false;
  }
}

TEST_F(AcquireMediaBlockTest, ExtractionFailuresAskAgainThenCancelWithTheFlag) {
  // For extraction, the choice is whether to download again. kNo twice therefore extracts the same
  // corrupt copy again, and the third answer, kCancel, sets PELK_IsCancelled.
  ScriptedQuestions questions(
      {ScriptedQuestions::kNo, ScriptedQuestions::kNo, ScriptedQuestions::kCancel});
  native::ScopedMediaRetryQuestions slot(questions);
  EXPECT_EQ(AcquireError(Request(CorruptName())),
            "Unable to extract installation data downloaded from the web");
  EXPECT_EQ(questions.asked, (std::vector<std::string>{"extract", "extract", "extract"}));
  EXPECT_FALSE(fs::exists(data_ + "Part1"));
  EXPECT_EQ(engine::GetVariable("PELK_IsCancelled"), "TRUE");
  EXPECT_TRUE(BesideData().empty());
  EXPECT_FALSE(engine::WorkerActive());
}

TEST_F(AcquireMediaBlockTest, ABrokenLocalArchiveIsRejectedForAFreshDownload) {
  const std::string local = CorruptCopy(dir_ / "app/Part1.7zip");
  // kYes to the extract question asks for a fresh download. The local copy is recorded in
  // state_.usedLocalMedia in upper case, and the local file is left in place.
  ScriptedQuestions questions({ScriptedQuestions::kYes});
  native::ScopedMediaRetryQuestions slot(questions);
  const std::size_t mark = Mark();
  EXPECT_TRUE(Acquire(Request()));
  ExpectPlaced();
  EXPECT_EQ(questions.asked, std::vector<std::string>{"extract"});
  EXPECT_EQ(state_.usedLocalMedia, std::vector<std::string>{utils::UpperCase(local)});
  EXPECT_FALSE(state_.resume);  // a fresh download starts anew
  EXPECT_EQ(DownloadsSince(mark, 1), 1u);
  EXPECT_TRUE(fs::exists(local));
}

TEST_F(AcquireMediaBlockTest, WebBuildsKeepBlocksInTheEngineCacheAndCarryEarlierOnes) {
  // With this build mode and OVERRIDECACHE, the data folder becomes cache/{REV-1}/. dataFolder,
  // currentDataFolder and run_.lastMediaCacheFolder all point there afterwards.
  engine::Globals().database.buildMode = 2;
  engine::DefineVariable("OVERRIDECACHE", dir_ / "cache/", "");
  const std::string earlier = dir_ / "cache/{REV-0}/";
  WriteTextFile(earlier + "Part0/{REV-0}", "");
  WriteTextFile(earlier + "Part0/kept.txt", "kept");
  // Part0 in the earlier revision's folder is complete (it has its marker). The test expects it
  // moved into the new folder with its contents, and gone from the earlier one.
  run_.lastMediaCacheFolder = earlier;
  data_ = dir_ / "cache/{REV-1}/";
  EXPECT_TRUE(Acquire(Request()));
  EXPECT_EQ(engine::Globals().dataFolder, data_);
  EXPECT_EQ(engine::Globals().currentDataFolder, data_);
  EXPECT_EQ(run_.lastMediaCacheFolder, data_);
  ExpectPlaced();
  EXPECT_EQ(ReadTextFile(data_ + "Part0/kept.txt"), "kept");
  EXPECT_FALSE(fs::exists(earlier + "Part0"));
}

// The user cancels while the block downloads (slowly) or while the archiver runs (it hangs):
// the acquisition ends at once with the phase's error and asks nothing; the archiver is ended
// and reaped, and neither the media folder nor an extraction folder is left.
TEST_F(AcquireMediaBlockTest, ACancelDuringTheDownloadOrTheExtractionEndsItWithoutAQuestion) {
  // The slow URL serves 4 MiB, so the download is still under way when the cancel arrives.
  server_->ServeFile("/slow" + urlPath_ + "Part1.7zip", 4 << 20);
  const std::string pidFile = dir_ / "archiver.pid";
  struct Case {
    const char* what;
    std::string urlPath;
    std::string underWay;  // the file that says so
    const char* error;
  };
  const std::vector<Case> cases = {
      {"download", "/slow" + urlPath_ + "Part1.7zip", data_ + "Part1.7zip",
       "Unable to download installation data from the web"},
      {"extraction", urlPath_ + "Part1.7zip", pidFile,
       "Unable to extract installation data downloaded from the web"},
  };
  ::unlink((dir_ / "lib/zelt.lib").c_str());
  // This zelt.lib writes its pid through a temporary file and mv, so the watcher never reads a
  // partly written pid, and then sleeps for 60 s.
  WriteTextFile(dir_ / "lib/zelt.lib", "#!/bin/sh\necho $$ > " + pidFile + ".tmp && mv " + pidFile +
                                           ".tmp " + pidFile + "\nexec sleep 60\n");
  ::chmod((dir_ / "lib/zelt.lib").c_str(), 0700);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    native::MediaBlockRequest request = Request();
    request.urls = {server_->HttpUrl(c.urlPath)};
    ScriptedQuestions questions({ScriptedQuestions::kYes});
    native::ScopedMediaRetryQuestions slot(questions);
    // The thread waits up to 1000 × 10 ms for the phase's file to appear, then sets the cancel
    // flag, as a user would.
    std::thread user([&] {
      for (int i = 0; i < 1000 && !fs::exists(c.underWay); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      engine::SetVariable("PELK_IsCancelled", "TRUE", "test");
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AcquireError(request), c.error);
    user.join();
    // Ending in under 10 s shows that the cancel interrupted both the slow download and the
    // sleeping archiver.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(questions.asked.empty());
    if (fs::exists(pidFile)) {
      // The recorded pid must no longer be running, so the archiver was ended and reaped.
      EXPECT_FALSE(testing_support::ProcessRunning(std::stoi(ReadTextFile(pidFile))));
      fs::remove(pidFile);
    }
    EXPECT_FALSE(fs::exists(data_ + "Part1"));
    EXPECT_TRUE(BesideData().empty());
    EXPECT_FALSE(engine::WorkerActive());
    // The flag is reset and any partial download removed before the next case.
    engine::SetVariable("PELK_IsCancelled", "FALSE", "test");
    fs::remove(data_ + "Part1.7zip");
  }
}

TEST_F(AcquireMediaBlockTest, TheOfflineBlockIsCopiedFromTheSetupsMediaAndMarked) {
  const std::string setup = dir_ / "setup/data/";
  WriteTextFile(setup + "OFFLINE/deep/a.txt", "a");
  ::chmod((setup + "OFFLINE/deep/a.txt").c_str(), 0750);
  // localDataFolder is the setup's media; OFFLINE/ is copied from there, not downloaded or
  // extracted.
  engine::Globals().localDataFolder = setup;
  native::MediaBlockRequest request = Request();
  request.blockName = "OFFLINE/";
  const std::size_t mark = Mark();
  EXPECT_TRUE(Acquire(request));
  EXPECT_EQ(ReadTextFile(data_ + "OFFLINE/deep/a.txt"), "a");
  // The copy keeps the source file's mode, 0750.
  EXPECT_EQ(fs::status(data_ + "OFFLINE/deep/a.txt").permissions(), static_cast<fs::perms>(0750));
  EXPECT_TRUE(fs::is_regular_file(data_ + "OFFLINE/{REV-1}"));
  EXPECT_EQ(server_->Requests().size(), mark);

  // A source that cannot be copied fails the block and leaves no media folder.
  fs::remove(data_ + "OFFLINE/{REV-1}");
  // A FIFO in the source makes the copy fail. Acquisition then raises the copy error and removes
  // the partly copied OFFLINE folder.
  ASSERT_EQ(::mkfifo((setup + "OFFLINE/pipe").c_str(), 0600), 0);
  EXPECT_EQ(AcquireError(request), "Unable to copy installation data to local folders");
  EXPECT_FALSE(fs::exists(data_ + "OFFLINE"));
}

// Whole scripts of a web build through the interpreter: "Web Media Block" records the block,
// the lines in it acquire it first.
class WebBuildScriptTest : public AcquireMediaBlockTest {
 protected:
  void SetUp() override {
    AcquireMediaBlockTest::SetUp();
    if (IsSkipped()) return;
    WriteTextFile(dir_ / "src/Part1/FileBag4/bag.txt", "bag");
    // The old archive is removed so the rebuilt one holds exactly the new source, now with
    // FileBag4. The served copy is then overwritten with it.
    fs::remove(archive_);
    archive_ = BlockArchive();
    fs::copy_file(archive_, server_->Root() + urlPath_ + "Part1.7zip",
                  fs::copy_options::overwrite_existing);
  }
  // Each run gets the current silent_ together with a web-build configuration whose media move
  // puts one.txt in bin and whose install list names bin/one.txt.
  testing_support::ScriptHarness& Harness() {
    return harness_.Silent(silent_)
        .DataFolder(dir_ / "setup/data/")
        .Conf({"product_code = {PRODUCT}", "revision_code = {REV-1}", "build_mode = WEB",
               "media_move = Part1 | app/one.txt | bin", "install_files.1 = bin/one.txt"});
  }
  std::vector<std::string> Script(const std::string& file = "Part1.7zip") const {
    return ScriptFor(server_->HttpUrl(urlPath_ + file));
  }
  std::vector<std::string> ScriptFor(const std::string& url) const {
    return {"Set Variable\tTARGETDIR\t" + target_, "Web Media Block\tPart1\t" + url,
            "@Part1\tInstall Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\t"
            "FALSE\tFALSE",
            "@Part1\tFile Bag\t\t\t\tBAG", "Set Variable\tREACHED\tTRUE"};
  }
  bool silent_ = true;
  std::string target_ = dir_ / "product";
  native::ScopedNativeEngineHost engine_;
  native::ScopedNativeMediaHost media_;
  native::ScopedInstalledProductBootstrap bootstrap_;  // a web build's data folders
};

TEST_F(WebBuildScriptTest, InstallsFromTheBlockAndFetchesItOncePerRevision) {
  std::size_t mark = Mark();
  ASSERT_EQ(Harness().Run(Script()), 0);
  EXPECT_EQ(ReadTextFile(target_ + "/one.txt"), "one");
  EXPECT_EQ(harness_.Var("BAG"), harness_.SupportFolder() + "FileBag4");
  EXPECT_EQ(ReadTextFile(harness_.SupportFolder() + "FileBag4/bag.txt"), "bag");
  const std::string data = engine::Globals().dataFolder;
  EXPECT_TRUE(fs::is_regular_file(data + "Part1/{REV-1}"));
  EXPECT_FALSE(fs::exists(data + "Part1.7zip"));
  EXPECT_EQ(DownloadsSince(mark, 1), 1u) << testing::PrintToString(RequestsSince(mark, 2));

  mark = Mark();
  fs::remove(target_ + "/one.txt");
  // The second run finds the marker for {REV-1} and makes no request.
  ASSERT_EQ(Harness().Run(Script()), 0);
  EXPECT_EQ(ReadTextFile(target_ + "/one.txt"), "one");
  EXPECT_EQ(server_->Requests().size(), mark);
}

TEST_F(WebBuildScriptTest, AFailedBlockShowsItsErrorThenEndsOrMarksTheRun) {
  const std::string error = "Unable to download installation data from the web";
  struct Case {
    const char* what;
    bool silent;
    const char* abortOnError;
    int exitCode;
    const char* reached;
  };
  const std::vector<Case> cases = {
      {"box, then marked", false, "FALSE", 0, "TRUE"},
      {"silent, marked", true, "FALSE", 0, "TRUE"},
      {"box, then ended", false, "TRUE", 16, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    silent_ = c.silent;
    std::vector<std::string> script = Script("missing.7zip");
    // ABORTONERROR is prepended, so the failing block lines stay tagged and in order.
    script.insert(script.begin(), std::string("Set Variable\tABORTONERROR\t") + c.abortOnError);
    const std::size_t boxes = harness_.Boxes().size();
    EXPECT_EQ(Harness().Run(script), c.exitCode);
    // The error box appears only when the run is not silent.
    ASSERT_EQ(harness_.Boxes().size(), boxes + (c.silent ? 0 : 1));
    if (!c.silent) {
      EXPECT_EQ(harness_.Boxes().back().text, error);
    }
    EXPECT_FALSE(fs::exists(target_ + "/one.txt"));
    // An empty expectation marks the case where the run ends with exit code 16 before REACHED can
    // be set. In the other cases the run goes on with ABORTEDONERROR set to TRUE.
    if (*c.reached) {
      EXPECT_EQ(harness_.Var("ABORTEDONERROR"), "TRUE");
      EXPECT_EQ(harness_.Var("REACHED"), c.reached);
    } else {
      EXPECT_FALSE(harness_.Exists("REACHED"));
    }
  }
}

// Failures in a run that is not silent: the retry questions come first, answered here; once
// the user gives up, the box shows the phase's error and the run ends (ABORTONERROR is TRUE by
// default) without the block and without anything placed.
TEST_F(WebBuildScriptTest, FailuresAskTheirQuestionsThenShowTheErrorOnCancel) {
  using Q = ScriptedQuestions;
  const std::string downloadError = "Unable to download installation data from the web";
  const std::string extractError = "Unable to extract installation data downloaded from the web";
  testing_support::QuietHttpServer cutting(testing_support::QuietHttpServer::Mode::kCutsBody,
                                           200000);
  struct Case {
    const char* what;
    std::string url;
    std::vector<Q::Answer> answers;
    std::vector<std::string> asked;
    std::string error;
    const char* cancelled;  // PELK_IsCancelled after the run
  };
  const std::vector<Case> cases = {
      {"not found, no resume, then Cancel",
       server_->HttpUrl(urlPath_ + "missing.7zip"),
       {Q::kNo, Q::kCancel},
       {"download", "download"},
       downloadError,
       "FALSE"},
      {"corrupt, extracted again twice, then Cancel",
       server_->HttpUrl(urlPath_ + CorruptName()),
       {Q::kNo, Q::kNo, Q::kCancel},
       {"extract", "extract", "extract"},
       extractError,
       "TRUE"},
      // Each answer cuts the rest short again: resumed twice, never handed to the archiver.
      {"body cut short, resumed twice, then Cancel",
       cutting.Url("/Part1.7zip"),
       {Q::kYes, Q::kYes, Q::kCancel},
       {"download", "download", "download"},
       downloadError,
       "FALSE"},
  };
  // Not silent, so each failure asks its questions before the box is shown.
  silent_ = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::SetVariable("PELK_IsCancelled", "FALSE", "test");
    Q questions(c.answers);
    native::ScopedMediaRetryQuestions slot(questions);
    const std::size_t boxes = harness_.Boxes().size();
    // Exit code 16 is the run ending with ABORTONERROR at its default of TRUE.
    EXPECT_EQ(Harness().Run(ScriptFor(c.url)), 16);
    EXPECT_EQ(questions.asked, c.asked);
    ASSERT_EQ(harness_.Boxes().size(), boxes + 1);
    EXPECT_EQ(harness_.Boxes().back().text, c.error);
    EXPECT_FALSE(harness_.Exists("REACHED"));
    EXPECT_EQ(harness_.Var("PELK_IsCancelled"), c.cancelled);
    EXPECT_FALSE(fs::exists(engine::Globals().dataFolder + "Part1"));
    EXPECT_FALSE(fs::exists(target_ + "/one.txt"));
    fs::remove(engine::Globals().dataFolder + "Part1.7zip");  // a download given up stays
  }
  const std::vector<std::string> cuts = cutting.Requests();
  // Both kYes answers resume with a ranged request, so the cutting server sees exactly two "GET
  // bytes=" requests.
  EXPECT_EQ(std::count_if(cuts.begin(), cuts.end(),
                          [](const std::string& r) { return r.rfind("GET bytes=", 0) == 0; }),
            2);
}

TEST(FileBagCommand, CopiesTheLinesBagOutsideWebBuildsAndAnswersErrorWhenItCannot) {
  testing_support::TempDir data;
  ScriptHarness h;
  native::ScopedNativeEngineHost engine;
  native::ScopedNativeMediaHost media;
  WriteTextFile(data / "FileBag2/deep/x.txt", "x");
  h.Conf({"product_code = {PRODUCT}"}).DataFolder(data.Path() + "/");
  ASSERT_EQ(h.Run({"Comment", "File Bag\t\t\t\tBAG"}), 0);
  EXPECT_EQ(h.Var("BAG"), h.SupportFolder() + "FileBag2");
  EXPECT_EQ(ReadTextFile(h.SupportFolder() + "FileBag2/deep/x.txt"), "x");

  // A file where the bag's folder must go: the copy fails.
  WriteTextFile(data / "FileBag3/y.txt", "y");
  // A plain file where the FileBag3 folder must go makes the copy fail. BAG becomes ERROR, yet the
  // run still exits 0.
  WriteTextFile(h.SupportFolder() + "FileBag3", "in the way");
  ASSERT_EQ(h.Run({"Comment", "Comment", "File Bag\t\t\t\tBAG"}), 0);
  EXPECT_EQ(h.Var("BAG"), "ERROR");
}

}  // namespace
