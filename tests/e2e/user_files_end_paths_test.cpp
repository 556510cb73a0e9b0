#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"

// Every way an install can end before it commits, over a product folder that already holds the
// user's own files where the setup puts its files: whatever the end, and whatever walk follows
// it, the user's files come back byte for byte with mode and time, nothing of the run is left,
// and no put-aside copy stays anywhere.
namespace {

namespace fs = std::filesystem;
using testing_support::FolderSnapshotWithModes;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 100;
// The user's own files lie in the folders installed last, which a walk (newest first) reaches
// first: a walk killed early has put some of them back already.
constexpr int kUserFolder = kFolders - 1;
constexpr int kUserFilesBeside = 50;  // the first files of the folder before it

// SECOND: a second "Install Files" whose last file has no source (with NATIVE_ERROR=ABORT the
// run rolls back); CANCEL: the script's own cancel before it; PAUSE: a minute's wait before
// "Apply Changes"; UNINSTALL: the product's removal.
const std::vector<std::string> kScript = {
    "Set Variable\tTARGETDIR\t$TARGET$",
    "If\tUNINSTALL\t5\t\tFALSE",
    "Apply Changes\t\tRESULT\tFALSE\tTRUE",
    "Else",
    e2e::kInstallFilesLine,
    "If\tCANCEL\t5\t\tFALSE",
    "Set Variable\tPELK_IsCancelled\tTRUE",
    "End",
    "If\tSECOND\t5\t\tFALSE",
    e2e::kInstallFilesLine,
    "End",
    "If\tPAUSE\t5\t\tFALSE",
    "Sleep\t60000",
    "End",
    "Apply Changes\t\tRESULT\tTRUE\tFALSE",
    "End",
};

std::string FileName(int folder, int file) {
  return "d" + std::to_string(folder) + "/f" + std::to_string(file) + ".txt";
}

std::vector<std::string> Conf() {
  std::vector<std::string> conf;
  for (int d = 0; d < kFolders; ++d)
    for (int f = 0; f < kFilesPerFolder; ++f)
      conf.push_back("install_files.1 = " + FileName(d, f) + " | d" + std::to_string(d));
  conf.push_back("install_files.2 = extra.txt");
  conf.push_back("install_files.2 = missing.txt");
  return conf;
}

// A put-aside copy, or the engine's folder of them: the hidden name a copy gets beside its file
// (".<name>.zelt-<16 hex digits>"), or the product's backup folder beside its undo logs.
bool IsBackupName(const std::string& name) {
  static const std::regex pattern(R"(.*\.zelt-[0-9a-f]{16}$|.*\.backups$)");
  return std::regex_match(name, pattern);
}

// How a run ends: the arguments it gets and, for a killed one, when the test kills it.
struct EndPath {
  std::string name;
  std::vector<std::string> args;
  // Polled while the run goes on with the trace text written so far; true kills the run's
  // group with `signal`. Empty: the run ends on its own.
  std::function<bool(const std::string& trace)> killNow;
  int signal = SIGKILL;
  bool uninstallAfter = false;
  // The trace must show this line once the run has ended (where the kill fell, so that the row
  // cannot pass without testing what it names); empty: anything.
  std::string mustShow;
  std::string mustNotShow;
  // A killed run that handles its signal: the exit code it must end with; -1: not looked at.
  int exitCode = -1;
  // How many times the signal is sent (a second one ends a run that took the first as its cancel
  // at once, leaving the rest of its rollback to the next walk).
  int times = 1;
};

// The entries that differ between two snapshots (at most a few), for a short failure text.
std::vector<std::string> Differences(const std::map<std::string, std::string>& now,
                                     const std::map<std::string, std::string>& before) {
  std::vector<std::string> differing;
  for (const auto& [name, entry] : before) {
    const auto it = now.find(name);
    if (it == now.end())
      differing.push_back("missing " + name);
    else if (it->second != entry)
      differing.push_back("changed " + name + ": " + it->second.substr(0, 60) + "...");
  }
  for (const auto& [name, entry] : now)
    if (!before.count(name)) differing.push_back("new " + name);
  if (differing.size() > 8) differing.resize(8);
  return differing;
}

// True once the trace names `text` after the first line that holds `tag`.
bool NamedAfter(const std::string& trace, const std::string& tag, const std::string& text) {
  const size_t at = trace.find(tag);
  return at != std::string::npos && trace.find(text, at) != std::string::npos;
}

class UserFilesEndPaths : public testing::Test {
 protected:
  UserFilesEndPaths() : bundle(kScript, Conf()) {
    for (int d = 0; d < kFolders; ++d) {
      fs::create_directories(bundle.SourceFolder() + "/data/d" + std::to_string(d));
      for (int f = 0; f < kFilesPerFolder; ++f)
        WriteTextFile(bundle.SourceFolder() + "/data/" + FileName(d, f),
                      std::string(1024 + 7 * f, static_cast<char>('a' + d)));
    }
    WriteTextFile(bundle.SourceFolder() + "/data/extra.txt", "extra");
    bundle.Build({"--sources-marker"});
  }

  // The user's product folder: their own files at product paths, with their own modes and
  // times, and files the setup knows nothing of.
  void MakeUsersTree(const std::string& product) const {
    fs::create_directories(product);
    WriteTextFile(product + "/keep.txt", "the user's notes");
    const mode_t modes[] = {0644, 0600, 0755, 0444, 0640};
    auto own = [&](const std::string& path, int i) {
      fs::create_directories(fs::path(path).parent_path());
      WriteTextFile(path, "the user's own " + path + std::string(static_cast<size_t>(i % 97), 'u'));
      const struct timespec times[2] = {{978307200 + i, 0}, {978307200 + i, 123456789}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
      ASSERT_EQ(::chmod(path.c_str(), modes[i % 5]), 0);
    };
    for (int f = 0; f < kFilesPerFolder; ++f) own(product + "/" + FileName(kUserFolder, f), f);
    for (int f = 0; f < kUserFilesBeside; ++f)
      own(product + "/" + FileName(kUserFolder - 1, f), 1000 + f);
    own(product + "/d" + std::to_string(kUserFolder) + "/unrelated.dat", 7);
  }

  // Runs one end path in a tree of its own and checks what it leaves.
  void Check(const EndPath& path, int number) {
    SCOPED_TRACE(path.name);
    const std::string parent = bundle.Root() + "/tree" + std::to_string(number);
    const std::string product = parent + "/Product";
    MakeUsersTree(product);
    const auto before = FolderSnapshotWithModes(parent);
    std::vector<std::string> args = {
        "/s", "TARGET=" + product, "NATIVE_OVERWRITE=ALWAYS", "NATIVE_OVERWRITE_OLDER=TRUE",
        "OVERRIDECACHE=" + bundle.Root() + "/cache" + std::to_string(number) + "/"};
    args.insert(args.end(), path.args.begin(), path.args.end());
    std::remove(bundle.TracePath().c_str());
    if (path.killNow) {
      auto child = bundle.Launch(args);
      while (!child->Wait(std::chrono::milliseconds(1))) {
        const std::string trace =
            fs::exists(bundle.TracePath()) ? ReadTextFile(bundle.TracePath()) : std::string();
        if (path.killNow(trace)) {
          for (int i = 0; i < path.times; ++i)
            ::kill(-child->Pid(), path.signal);  // the runtime leads its own group
          const auto status = child->Wait(std::chrono::seconds(60));
          if (path.exitCode >= 0) {
            ASSERT_TRUE(status && WIFEXITED(*status)) << status.value_or(-1);
            EXPECT_EQ(WEXITSTATUS(*status), path.exitCode);
          }
          break;
        }
      }
    } else {
      const auto run = bundle.Start(args);
      EXPECT_EQ(run.exitCode, 16) << run.output;
    }
    const std::string trace = ReadTextFile(bundle.TracePath());
    if (!path.mustShow.empty()) {
      EXPECT_NE(trace.find(path.mustShow), std::string::npos);
    }
    if (!path.mustNotShow.empty()) {
      ASSERT_EQ(trace.find(path.mustNotShow), std::string::npos)
          << "the run got past the point the row is about; the kill came too late";
    }
    if (path.uninstallAfter) {
      const auto removal = bundle.Start(
          {"/s", "TARGET=" + product, "UNINSTALL=1",
           "OVERRIDECACHE=" + bundle.Root() + "/cache" + std::to_string(number) + "/"});
      EXPECT_EQ(removal.exitCode, 0) << removal.output;
    }
    EXPECT_EQ(Differences(FolderSnapshotWithModes(parent), before), std::vector<std::string>{});
    std::vector<std::string> backups;
    for (const auto& entry : fs::recursive_directory_iterator(bundle.Root()))
      if (IsBackupName(entry.path().filename().string())) backups.push_back(entry.path());
    EXPECT_EQ(backups, std::vector<std::string>{});
  }

  e2e::SetupBundle bundle;
};

// A signal in the middle of the install, which the run takes as its cancel.
EndPath SignalDuringTheInstall(const std::string& name, int signal) {
  return {name + " during the install",
          {},
          [](const std::string& trace) {
            return NamedAfter(trace, "<Install Files>", "/" + FileName(kUserFolder, 20) + " >");
          },
          signal,
          false,
          "<NATIVE ROLLBACK>",
          "",
          128 + signal};
}

// The rows: add one for every further way a run can end before it commits.
std::vector<EndPath> EndPaths() {
  return {
      {"the script cancels", {"SECOND=1", "CANCEL=1"}, {}, SIGKILL, false, "<NATIVE ROLLBACK>", ""},
      {"a failure with ABORT",
       {"SECOND=1", "NATIVE_ERROR=ABORT"},
       {},
       SIGKILL,
       false,
       "<NATIVE ROLLBACK>",
       ""},
      {"SIGKILL during the install, then an uninstall",
       {},
       // the user's files of the folder before the last are put aside, some of the last
       [](const std::string& trace) {
         return NamedAfter(trace, "<Install Files>", "/" + FileName(kUserFolder, 20) + " >");
       },
       SIGKILL,
       true,
       "",
       "</Install Files>"},
      {"SIGKILL during the rollback, then an uninstall",
       {"SECOND=1", "NATIVE_ERROR=ABORT"},
       // half the user's files of the last folder are back
       [](const std::string& trace) {
         return NamedAfter(trace, "<NATIVE ROLLBACK>", "/" + FileName(kUserFolder, 50) + " >");
       },
       SIGKILL,
       true,
       "<NATIVE ROLLBACK>",
       "</NATIVE ROLLBACK>"},
      // SIGTERM, Ctrl-C and SIGHUP while rollback is allowed are the user's cancel: the run
      // rolls back by itself and ends with the signal's code.
      SignalDuringTheInstall("SIGTERM", SIGTERM),
      SignalDuringTheInstall("SIGINT", SIGINT),
      SignalDuringTheInstall("SIGHUP", SIGHUP),
      {"SIGTERM twice during the install, then an uninstall",
       {},
       [](const std::string& trace) {
         return NamedAfter(trace, "<Install Files>", "/" + FileName(kUserFolder, 20) + " >");
       },
       SIGTERM,
       true,
       "",
       "",
       128 + SIGTERM,
       2},
      {"SIGTERM while the script waits before it commits",
       {"PAUSE=1"},
       [](const std::string& trace) {
         return trace.find("</NATIVE INSTALL>") != std::string::npos;
       },
       SIGTERM,
       false,
       "<NATIVE ROLLBACK>",
       "",
       128 + SIGTERM},
  };
}

TEST_F(UserFilesEndPaths, EveryEndGivesTheUsersFilesBackAndLeavesNoCopy) {
  const auto paths = EndPaths();
  for (size_t i = 0; i < paths.size(); ++i) Check(paths[i], static_cast<int>(i));
}

// A user's file without permission bits is the user's file: only a file the logs name with a
// record of a run that never completed is an unfinished copy of the engine's.
TEST_F(UserFilesEndPaths, AUsersFileWithoutPermissionBitsFollowsThePolicy) {
  const std::string parent = bundle.Root() + "/modeless";
  const std::string product = parent + "/Product";
  const std::string file = product + "/" + FileName(0, 5);
  fs::create_directories(fs::path(file).parent_path());
  WriteTextFile(file, "the user's own, unreadable to others");
  const struct timespec times[2] = {{4102444800, 0}, {4102444800, 0}};  // 2100
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  const auto before = FolderSnapshotWithModes(parent);
  const std::string cache = "OVERRIDECACHE=" + bundle.Root() + "/modeless-cache/";
  auto run = bundle.Start({"/s", "TARGET=" + product, "NATIVE_OVERWRITE=NEVER", cache});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(FolderSnapshotWithModes(parent).at("Product/" + FileName(0, 5)),
            before.at("Product/" + FileName(0, 5)));
  run = bundle.Start({"/s", "TARGET=" + product, "UNINSTALL=1", cache});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Differences(FolderSnapshotWithModes(parent), before), std::vector<std::string>{});
}

}  // namespace
