/*
 * Tests how the native uninstall walk handles undo logs that were edited after an install: changed
 * line endings, an appended record with an unknown action, weights at the ends of the 64-bit
 * range, and lines of a mebibyte. Installed writes real files, records them through UndoLog and
 * commits the run, so each test starts from committed logs on disk and edits them in place. Log,
 * Rewrite and Append pick one of the four parallel logs by its column index into kUndoLogSuffixes.
 * Uninstall sets the section to UNINSTALL before it starts the walk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "native/install/native_action_fixture.h"
#include "native/install/undo_log.h"
#include "native/install/undo_walk.h"
#include "utils/errors.h"

// The uninstall walk over logs that an editor, a disk or a user changed.
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

class UndoWalkDamage : public testing_support::NativeActionTest {
 protected:
  // Installs count files, recorded for good, as a finished install leaves them.
  std::vector<std::string> Installed(int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
      files.push_back(dir / ("p/f" + std::to_string(i)));
      WriteTextFile(files.back(), "x");
    }
    // The run is committed before Reset, and only then does the test edit the logs on disk.
    native::UndoLog().LogCreatedFiles(files);
    native::UndoLog().CommitRun();
    native::UndoLog().Reset();
    return files;
  }
  std::string Log(size_t column) const { return base + native::kUndoLogSuffixes[column]; }
  void Rewrite(size_t column, const std::string& text) { WriteTextFile(Log(column), text); }
  // record holds one field per log in column order (action, path, weight, bitness, as the tests
  // pass them) and needs at least four entries. Each field goes on a new line at the end of its
  // own log, so the four logs stay aligned record by record.
  void Append(const std::vector<std::string>& record) {
    for (size_t i = 0; i < 4; ++i) Rewrite(i, ReadTextFile(Log(i)) + record[i] + "\n");
  }
  bool Uninstall() {
    thread.Section = "UNINSTALL";
    return native::ProcessNativeUninstall(thread, true);
  }
};

TEST_F(UndoWalkDamage, LogsWithCrLfOrLoneCrLineEndsAreWalkedWhole) {
  for (const std::string end : {"\r\n", "\r"}) {
    SCOPED_TRACE(end == "\r" ? "CR" : "CR LF");
    // Emptying the logs between the two passes lets each pass start from only its own three files.
    for (size_t i = 0; i < 4; ++i) Rewrite(i, "");  // the caller removes walked logs
    const auto files = Installed(3);
    for (size_t i = 0; i < 4; ++i) {
      std::string text = ReadTextFile(Log(i)), changed;
      // Every LF becomes the chosen ending, so with "\r" the text "a\nb\n" becomes "a\rb\r".
      for (char c : text) changed += c == '\n' ? end : std::string(1, c);
      Rewrite(i, changed);
    }
    EXPECT_TRUE(Uninstall());
    for (const auto& file : files) EXPECT_FALSE(fs::exists(file)) << file;
  }
}

TEST_F(UndoWalkDamage, AnUnknownActionIsPassedOverAndTheLogsAreKept) {
  const auto files = Installed(2);
  Append({"Frobnicate File", dir / "p/f0", "1024", "Win32"});
  try {
    Uninstall();
    FAIL() << "a walk that met an unknown action answered";
  } catch (const utils::RuntimeError& e) {
    // The message counts the records it could not act on: one appended record gives "1 undo
    // records".
    EXPECT_THAT(e.what(), HasSubstr("1 undo records with an unknown action"));
  }
  for (const auto& file : files) EXPECT_FALSE(fs::exists(file)) << file;
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(fs::exists(Log(i)));
  // The walk takes walked records out as it goes, but never past one it could not read.
  EXPECT_THAT(ReadTextFile(Log(0)), HasSubstr("Frobnicate File"));
}

TEST_F(UndoWalkDamage, WeightsAtTheEndsOfTheRangeSaturate) {
  const auto files = Installed(4);
  const auto max = std::to_string(std::numeric_limits<std::int64_t>::max());
  const auto min = std::to_string(std::numeric_limits<std::int64_t>::min());
  // Column 2 holds the weights, one line for each of the four files. Three are INT64_MAX and one
  // is INT64_MIN, so a plain signed sum of them would overflow, yet the walk must still succeed.
  Rewrite(2, max + "\n" + max + "\n" + min + "\n" + max + "\n");
  EXPECT_TRUE(Uninstall());
  for (const auto& file : files) EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(UndoWalkDamage, ALongLineIsRefusedWithAShortMessage) {
  Installed(1);
  // The first record has a path of 1 MiB and the second a weight of 1 MiB of digits ending in 'x'.
  // The check below keeps the message under 300 characters, so it cannot echo either line.
  Append({"Delete File", std::string(1 << 20, 'a'), "1024", "Win32"});
  Append({"Delete File", dir / "p/f0", std::string(1 << 20, '7') + "x", "Win32"});
  try {
    Uninstall();
    FAIL() << "a line of 1 MiB was walked";
  } catch (const utils::RuntimeError& e) {
    EXPECT_LT(std::string(e.what()).size(), 300u) << e.what();
  }
}

}  // namespace
