#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"

// An install of 2,000 files killed with SIGKILL, then a full run and an uninstall: after the full
// run the tree holds exactly the product's files and no put-aside copy is left anywhere; after the
// uninstall the folder the product went into is exactly as it was.
// The fixed variant kills at a few file counts; the random one (disabled: run it by hand through
// bench/native-kill-harness.sh) kills at random moments and prints its seed.
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::FolderSnapshot;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 100;
constexpr int kFiles = kFolders * kFilesPerFolder;

const std::vector<std::string> kScript = {
    "Set Variable\tTARGETDIR\t$TARGET$",
    "If\tUNINSTALL\t5\t\tFALSE",
    "Apply Changes\t\tRESULT\tFALSE\tTRUE",
    "Else",
    "Install Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\tFALSE\tFALSE",
    "Apply Changes\t\tRESULT\tTRUE\tFALSE",
    "End",
};

using e2e::GridFileName;

class NativeKill : public testing::Test {
 protected:
  NativeKill() : bundle(kScript, e2e::GridInstallConf(kFolders, kFilesPerFolder)) {
    e2e::WriteGridSources(bundle, kFolders, kFilesPerFolder, 1024);
    bundle.Build(
        {"--sources-marker"});  // the run after a kill is a maintenance run: it needs its sources
    fs::create_directories(parent);
    WriteTextFile(parent + "/neighbour.txt", "not the setup's");
  }

  std::vector<std::string> Args(int scenario, std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {
        "/s", "TARGET=" + parent + "/Product",
        "OVERRIDECACHE=" + bundle.Root() + "/cache" + std::to_string(scenario) + "/"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  size_t InstalledFiles() const {
    std::error_code ec;
    size_t count = 0;
    for (auto it = fs::recursive_directory_iterator(parent + "/Product", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      count += it->is_regular_file(ec) ? 1 : 0;
    return count;
  }

  // Every file there with its size and permission bits: a copy a killed run left unfinished (no
  // permission bits, maybe short) was replaced.
  bool Complete() const {
    for (int d = 0; d < kFolders; ++d)
      for (int f = 0; f < kFilesPerFolder; ++f) {
        struct stat info {};
        const std::string path = parent + "/Product/" + GridFileName(d, f);
        if (::lstat(path.c_str(), &info) != 0 || info.st_size != 1024 + 37 * f ||
            (info.st_mode & 07777) == 0)
          return false;
      }
    return InstalledFiles() == static_cast<size_t>(kFiles);
  }

  // The parent after a complete install: what was there, the product's folders and files, and
  // nothing else (no file of a killed run, no put-aside copy).
  std::set<std::string> InstalledTree(const std::map<std::string, std::string>& before) const {
    std::set<std::string> names;
    for (const auto& [name, entry] : before) names.insert(name);
    names.insert("Product");
    for (int d = 0; d < kFolders; ++d) {
      names.insert("Product/d" + std::to_string(d));
      for (int f = 0; f < kFilesPerFolder; ++f) names.insert("Product/" + GridFileName(d, f));
    }
    return names;
  }

  // Put-aside copies anywhere below the test's folder: hidden ones beside their files, or the
  // product's backup folder beside its logs.
  std::vector<std::string> Backups() const {
    static const std::regex pattern(R"(.*\.zelt-[0-9a-f]{16}$|.*\.backups$)");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(bundle.Root()))
      if (std::regex_match(entry.path().filename().string(), pattern))
        found.push_back(entry.path());
    return found;
  }

  // One scenario: runs killed one after the other, each when its killNow says so, a full run, an
  // uninstall. True when the tree was exactly the installed one after the full run, with no
  // put-aside copy anywhere, and the parent is exactly as before after the uninstall.
  bool KilledRunThenRecovery(int scenario, const std::function<bool()>& killNow) {
    return KilledRunsThenRecovery(scenario, {killNow});
  }
  // `extra` goes to the killed runs and the full run.
  bool KilledRunsThenRecovery(int scenario, const std::vector<std::function<bool()>>& kills,
                              const std::vector<std::string>& extra = {}) {
    const auto before = FolderSnapshot(parent);
    for (const auto& killNow : kills) {
      auto child = bundle.Launch(Args(scenario, extra));
      while (!killNow() && !child->Wait(std::chrono::milliseconds(1))) {
      }
      if (!child->Ended()) {
        ::kill(-child->Pid(), SIGKILL);  // the runtime leads its own group
        child->Wait();
      }
    }
    const auto full = bundle.Start(Args(scenario, extra));
    std::set<std::string> tree;
    for (const auto& [name, entry] : FolderSnapshot(parent)) tree.insert(name);
    const bool complete =
        full.exitCode == 0 && Complete() && tree == InstalledTree(before) && Backups().empty();
    const auto removal = bundle.Start(Args(scenario, {"UNINSTALL=1"}));
    const bool exact = removal.exitCode == 0 && FolderSnapshot(parent) == before;
    if (!complete || !exact)
      std::cerr << "scenario " << scenario << ": complete " << complete << ", exact " << exact
                << "\n";
    return complete && exact;
  }

  e2e::SetupBundle bundle;
  std::string parent = bundle.Root() + "/programs";
};

TEST_F(NativeKill, KilledAtFixedFileCountsRecoversAndUninstallsExactly) {
  int scenario = 0;
  for (size_t files : {size_t{0}, size_t{1}, size_t{700}, size_t{1999}}) {
    EXPECT_TRUE(KilledRunThenRecovery(++scenario, [&] { return InstalledFiles() >= files; }))
        << "killed at " << files << " files";
  }
  // Killed again and again, each run replacing the files of the one before (put aside): the full
  // run drops the copies of the killed runs with its own.
  const auto killedAt = [&](size_t files) {
    return std::function<bool()>([this, files] { return InstalledFiles() >= files; });
  };
  EXPECT_TRUE(KilledRunsThenRecovery(++scenario, {killedAt(300), killedAt(900), killedAt(1500)},
                                     {"NATIVE_OVERWRITE=ALWAYS", "NATIVE_OVERWRITE_OLDER=TRUE"}))
      << "killed three times";
}

// ZELT_KILL_RUNS (default 20) runs, ZELT_KILL_SEED (default: the clock) for the moments.
TEST_F(NativeKill, DISABLED_KilledAtRandomMoments) {
  const char* runsText = std::getenv("ZELT_KILL_RUNS");
  const char* seedText = std::getenv("ZELT_KILL_SEED");
  const int runs = runsText ? std::atoi(runsText) : 20;
  const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                 : static_cast<unsigned>(Clock::now().time_since_epoch().count());
  std::cout << "seed " << seed << std::endl;
  // How long a whole run takes here: the kills fall anywhere inside it.
  const auto start = Clock::now();
  ASSERT_TRUE(KilledRunThenRecovery(0, [] { return false; }));
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> moment(0, whole.count() / 3);
  int exact = 0;
  for (int i = 1; i <= runs; ++i) {
    const auto killAt = Clock::now() + std::chrono::microseconds(moment(random));
    exact += KilledRunThenRecovery(i, [&] { return Clock::now() >= killAt; }) ? 1 : 0;
  }
  std::cout << exact << "/" << runs << " exact" << std::endl;
  EXPECT_EQ(exact, runs);
}

}  // namespace
