/*
 * Tests the worker that downloads a media archive from a list of URLs into a target file, run to
 * its end with RunToEnd against the fixture's HTTP and HTTPS server, or against a QuietHttpServer
 * that cuts bodies short. Each test builds a run with GrabRun, changes fields such as the URL
 * list, resume flag or plug-in path, starts StartGrabMedia and checks GrabMediaResult and what the
 * target holds. Fake loader and plug-in classes, installed through ScopedDownloadPluginLoader,
 * record which paths were loaded and which URLs the plug-in was asked for. The last tests check
 * which plug-in files the real loader refuses.
 */
#include "native/media/grab_media.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/variables/variable_store.h"
#include "native/download/download_fixture.h"
#include "native/media/download_plugin.h"
#include "support/quiet_http_server.h"
#include "support/run_worker.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::RunToEnd;
using testing_support::WriteTextFile;

class GrabMediaTest : public download_test::DownloadTest {
 protected:
  // Fetches the URLs into dir_/data/Part1.7zip without resuming; tests change fields before
  // starting the run.
  std::shared_ptr<native::GrabMediaRun> GrabRun(const std::vector<std::string>& urls) {
    auto run = std::make_shared<native::GrabMediaRun>();
    run->GrabMediaUrls = urls;
    run->GrabMediaTarget = dir_ / "data/Part1.7zip";
    run->GrabMediaResume = false;
    run->GrabMediaCaption = "Downloading Web Media: Part1";
    return run;
  }
};

TEST_F(GrabMediaTest, TakesTheFirstUrlThatDelivers) {
  const std::string served = server_->ServeFile("/media/Part1.7zip", 300000);
  auto run =
      GrabRun({server_->HttpUrl("/media/missing.7zip"), server_->HttpsUrl("/media/Part1.7zip"),
               server_->HttpUrl("/media/never-asked.7zip")});
  // Counts the requests made so far, so that only this run's requests are checked below.
  const std::size_t mark = server_->Requests().size();
  RunToEnd(run, native::StartGrabMedia);
  EXPECT_TRUE(run->GrabMediaResult);
  EXPECT_EQ(ReadTextFile(run->GrabMediaTarget), served);
  for (const auto& line : RequestsSince(mark, 3))
    EXPECT_EQ(line.find("never-asked"), std::string::npos);
  EXPECT_EQ(native::WebForm(), nullptr);  // the session was freed
}

TEST_F(GrabMediaTest, NothingToFetchIntoOrNothingThereFails) {
  auto noTarget = GrabRun({server_->HttpUrl("/media/x.7zip")});
  // With an empty target the worker has nowhere to write, and the run must fail.
  noTarget->GrabMediaTarget.clear();
  RunToEnd(noTarget, native::StartGrabMedia);
  EXPECT_FALSE(noTarget->GrabMediaResult);
  auto missing = GrabRun({server_->HttpUrl("/media/gone.7zip")});
  RunToEnd(missing, native::StartGrabMedia);
  EXPECT_FALSE(missing->GrabMediaResult);
  // A URL with no file behind it fails the run and leaves a reason in GrabMediaError.
  EXPECT_FALSE(missing->GrabMediaError.empty());
}

TEST_F(GrabMediaTest, ABodyShorterThanPromisedIsAFailure) {
  // Serves a body shorter than it promises; the run must fail with resume off and with it on.
  testing_support::QuietHttpServer cutting(testing_support::QuietHttpServer::Mode::kCutsBody,
                                           200000);
  for (const bool resume : {false, true}) {
    auto run = GrabRun({cutting.Url("/Part1.7zip")});
    run->GrabMediaResume = resume;
    RunToEnd(run, native::StartGrabMedia);
    EXPECT_FALSE(run->GrabMediaResult) << resume;
  }
}

TEST_F(GrabMediaTest, AStopEndsASlowDownload) {
  server_->ServeFile("/slow/Part1.7zip", 4 << 20);
  auto run = GrabRun({server_->HttpUrl("/slow/Part1.7zip")});
  // Once the target file exists, RunToEnd's condition holds and the download is stopped; the run
  // must fail and end within five seconds.
  const auto took =
      RunToEnd(run, native::StartGrabMedia, [&] { return fs::exists(run->GrabMediaTarget); });
  EXPECT_FALSE(run->GrabMediaResult);
  EXPECT_LT(took, std::chrono::seconds(5));
}

// Records each URL it is asked for, reports progress 50 with "half", and writes the target only
// when built to succeed.
class FakePlugin : public native::DownloadPlugin {
 public:
  FakePlugin(bool succeeds, std::vector<std::string>& calls) : succeeds_(succeeds), calls_(calls) {}
  bool Download(const native::PluginDownload& call) override {
    calls_.push_back(call.url);
    call.progress(50, "half");
    if (succeeds_) WriteTextFile(call.target, "from the plug-in");
    return succeeds_;
  }

 private:
  bool succeeds_;
  // Refers to the loader's calls vector, so the loader must outlive every plug-in it made.
  std::vector<std::string>& calls_;
};

class FakeLoader : public native::DownloadPluginLoader {
 public:
  // Records every path; "/none" gives no plug-in, "/good" one that succeeds, any other path one
  // that fails.
  std::unique_ptr<native::DownloadPlugin> Load(const std::string& path) override {
    loaded.push_back(path);
    if (path == "/none") return nullptr;
    return std::make_unique<FakePlugin>(path == "/good", calls);
  }
  std::vector<std::string> loaded, calls;
};

TEST_F(GrabMediaTest, APluginThatFailsOnTheLastUrlHandsOverToTheDownloadEngine) {
  const std::string served = server_->ServeFile("/media/Part2.7zip", 1000);
  const std::vector<std::string> urls = {server_->HttpUrl("/media/gone.7zip"),
                                         server_->HttpUrl("/media/Part2.7zip")};
  struct Case {
    const char* plugin;
    std::string expected;
    std::size_t pluginCalls;
  };
  // "/good" succeeds on the first URL (1 call); "/bad" fails on both (2 calls) and the engine
  // fetches the served file; "/none" loads nothing, so the engine fetches it with 0 calls.
  for (const Case& c :
       {Case{"/good", "from the plug-in", 1}, Case{"/bad", served, 2}, Case{"/none", served, 0}}) {
    SCOPED_TRACE(c.plugin);
    FakeLoader loader;
    // Makes loader the one StartGrabMedia uses while scoped lives.
    native::ScopedDownloadPluginLoader scoped(loader);
    auto run = GrabRun(urls);
    run->GrabMediaPlugin = c.plugin;
    RunToEnd(run, native::StartGrabMedia);
    EXPECT_TRUE(run->GrabMediaResult);
    EXPECT_EQ(ReadTextFile(run->GrabMediaTarget), c.expected);
    EXPECT_EQ(loader.calls.size(), c.pluginCalls);
  }
}

// The real loader with a real library: the entry gets the texts and the flag, its progress
// reaches the display under the caption, and a failure on the last URL goes to the engine.
TEST_F(GrabMediaTest, ALoadedPluginDownloadsThroughItsEntry) {
  // Only fail-Part4.7zip is served, so the first run's content can come only from the plug-in.
  const std::string served = server_->ServeFile("/media/fail-Part4.7zip", 2000);
  auto run = GrabRun({server_->HttpUrl("/media/Part4.7zip")});
  run->GrabMediaPlugin = ZELT_TEST_DOWNLOAD_PLUGIN;
  run->GrabMediaPluginExtra = "extra text";
  run->GrabMediaParam1 = "first";
  run->GrabMediaResume = true;
  RunToEnd(run, native::StartGrabMedia);
  EXPECT_TRUE(run->GrabMediaResult);
  // The test library writes the URL, GrabMediaParam1, GrabMediaPluginExtra and the resume flag as
  // 1, joined by '|'.
  EXPECT_EQ(ReadTextFile(run->GrabMediaTarget),
            server_->HttpUrl("/media/Part4.7zip") + "|first|extra text|1");
  EXPECT_EQ(engine::GetVariable("PELK_thProgressText"), "Downloading Web Media: Part1\rhalf way");

  // The library fails on this URL; it is the last URL, so the engine fetches the served file.
  auto failing = GrabRun({server_->HttpUrl("/media/fail-Part4.7zip")});
  failing->GrabMediaPlugin = ZELT_TEST_DOWNLOAD_PLUGIN;
  RunToEnd(failing, native::StartGrabMedia);
  EXPECT_TRUE(failing->GrabMediaResult);
  EXPECT_EQ(ReadTextFile(failing->GrabMediaTarget), served);

  // The same library, writable by its group, is not loaded: the engine downloads instead.
  const std::string writable = dir_ / "plugin.so";
  fs::copy_file(ZELT_TEST_DOWNLOAD_PLUGIN, writable);
  ::chmod(writable.c_str(), 0775);
  EXPECT_EQ(native::GetDownloadPluginLoader().Load(writable), nullptr);
  // Removing group write leaves mode 0755, and the same file then loads.
  fs::permissions(writable, fs::perms::group_write, fs::perm_options::remove);
  EXPECT_NE(native::GetDownloadPluginLoader().Load(writable), nullptr);
}

TEST(DownloadPluginLoader, OnlyAnAbsoluteRegularFileNoOtherCanWriteIsLoaded) {
  testing_support::TempDir dir;
  WriteTextFile(dir / "plugin.so", "not a library");
  ::chmod((dir / "plugin.so").c_str(), 0644);
  fs::create_symlink(dir / "plugin.so", dir / "link.so");
  for (const auto& [name, mode] : {std::pair{"group.so", 0664}, std::pair{"others.so", 0646}}) {
    WriteTextFile(dir / name, "x");
    ::chmod((dir / name).c_str(), static_cast<mode_t>(mode));
  }
  // An absolute path to a regular file of mode 0644 is accepted: no reason is given.
  EXPECT_EQ(native::WhyPluginRefused(dir / "plugin.so"), "");
  // Refused in turn: a relative path, a symlink, mode 0664 (group writable), mode 0646 (writable
  // by others), a directory, a missing file and the empty path.
  for (const std::string& refused :
       {std::string("plugin.so"), dir / "link.so", dir / "group.so", dir / "others.so", dir.Path(),
        dir / "missing.so", std::string()}) {
    EXPECT_NE(native::WhyPluginRefused(refused), "") << refused;
    EXPECT_EQ(native::GetDownloadPluginLoader().Load(refused), nullptr) << refused;
  }
  // Acceptable, but no library: nothing is loaded.
  EXPECT_EQ(native::GetDownloadPluginLoader().Load(dir / "plugin.so"), nullptr);
}

}  // namespace
