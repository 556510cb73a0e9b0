#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

// "Apply Changes" killed at each rename, sync and write of the thread that runs it (SIGKILL,
// delivered by strace's fault injection as the call is entered): whatever the moment, every
// final name in the installed copy holds its whole content or is missing, and the redirect
// exists only beside a whole instance.dat, which exists only beside the whole copy with its
// state file and ".par".
namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using Snapshot = std::map<std::string, std::string>;

constexpr const char* kStrace = "/usr/bin/strace";
constexpr int kMostCalls = 200;  // far more than a run makes: a bound should the count run away

const std::vector<std::string> kCopyFiles = {"MacOS/zeltstub",
                                             "Resources/zeltstub.icns",
                                             "Info.plist",
                                             "PkgInfo",
                                             "Library/zeltstub.res",
                                             "Library/setup.png",
                                             "Library/zelt.lib",
                                             "PlugIns/zelt_ui_qt.so",
                                             "Library/Test Setup.dat",
                                             "Library/Test Setup.par"};

// A file written under a temporary name beside its target (".name.random.tmp").
bool IsTemporary(const std::string& path) {
  const std::string name = fs::path(path).filename();
  return name.size() > 4 && name.front() == '.' && name.substr(name.size() - 4) == ".tmp";
}

class ApplyChangesKilled : public testing::Test {
 protected:
  ApplyChangesKilled() : bundle({"Apply Changes\t\tRESULT\tFALSE\tFALSE"}, {"version = 2.5"}) {
    bundle.Build();
  }

  std::string Redirect() const {
    return bundle.MachineRoot() + "/etc/Drovenpalk/Quorvandelle/Ident.Cache/" +
           bundle.ProductCode();
  }
  std::string RevisionFolder() const {
    return bundle.AllUsersEngineCache() + bundle.RevisionCode() + "/";
  }
  std::string Contents() const { return "Test Setup.app/Contents/"; }

  void Forget() {
    fs::remove_all(RevisionFolder());
    fs::remove(Redirect());
  }

  // The run killed as it enters the call-th time the system call named; -1 when killed, 0 when
  // the run ended before that call.
  int KilledAt(const std::string& call, int count) const {
    return bundle
        .StartProgram(kStrace,
                      {"-o", "/dev/null", "-e", "trace=" + call, "-e",
                       "inject=" + call + ":signal=KILL:when=" + std::to_string(count),
                       bundle.Executable(), "/s"},
                      true)
        .exitCode;
  }

  // The regular files below the revision folder, temporary ones aside: relative path -> size
  // and, for the small ones (the state files), the bytes. A copy is written in order, so a
  // part of it shows in its size.
  Snapshot Files() const {
    Snapshot files;
    const std::string root = RevisionFolder();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string path = entry.path();
      if (!entry.is_regular_file() || IsTemporary(path)) continue;
      const auto size = entry.file_size();
      files[path.substr(root.size())] =
          std::to_string(size) + (size < 65536 ? ":" + ReadTextFile(path) : "");
    }
    return files;
  }

  // After a killed run: nothing but whole files and temporary ones, and nothing that names the
  // copy as installed before what it names is there.
  void ExpectWholeOrMissing(const Snapshot& whole, const std::string& redirect) const {
    const Snapshot now = fs::exists(RevisionFolder()) ? Files() : Snapshot{};
    for (const auto& [path, content] : now) {
      const auto expected = whole.find(path);
      ASSERT_NE(expected, whole.end()) << path;
      EXPECT_EQ(content, expected->second) << path << " holds part of its content";
    }
    const bool instance = now.count(Contents() + "Library/instance.dat") != 0;
    if (fs::exists(Redirect())) {
      EXPECT_EQ(ReadTextFile(Redirect()), redirect);
      EXPECT_TRUE(instance) << "the redirect came before instance.dat";
    }
    if (!instance) return;
    for (const std::string& file : kCopyFiles)
      EXPECT_EQ(now.count(Contents() + file), 1u) << "instance.dat came before " << file;
  }

  e2e::SetupBundle bundle;
};

TEST_F(ApplyChangesKilled, AtAnyCallTheCopyIsWholeAndTheRedirectComesLast) {
  if (!fs::exists(kStrace)) GTEST_SKIP() << "strace is not installed";
  ASSERT_EQ(bundle.Start({"/s"}, true).exitCode, 0);
  const Snapshot whole = Files();
  ASSERT_TRUE(fs::exists(Redirect()));
  const std::string redirect = ReadTextFile(Redirect());
  ASSERT_EQ(redirect, RevisionFolder() + "\n2\n5\n");
  Forget();
  if (KilledAt("rename", kMostCalls) != 0)
    GTEST_SKIP() << "strace cannot trace the runtime here (no ptrace?)";
  ASSERT_EQ(Files(), whole);
  Forget();

  for (const std::string call : {"rename", "fsync", "write"}) {
    int count = 1;
    for (; count < kMostCalls; ++count) {
      SCOPED_TRACE(call + " " + std::to_string(count));
      const int exitCode = KilledAt(call, count);
      if (exitCode == 0) break;
      ASSERT_EQ(exitCode, -1) << "neither killed nor complete";
      ExpectWholeOrMissing(whole, redirect);
      Forget();
      if (HasFailure()) return;
    }
    EXPECT_GT(count, 1) << "no " << call << " at all";
    EXPECT_LT(count, kMostCalls) << "the calls past the bound were never killed at";
    Forget();
  }
}

}  // namespace
