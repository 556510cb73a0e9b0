#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

// Files the runtime reads back or edits, damaged or made large on purpose, through the real
// runtime: each run ends with a clear result, in time and memory that grow with the file, never
// with its lines squared or a string per line. The figures of a release build are in the hostile
// files benchmark; the bounds here are loose (a sanitizer build, a busy machine).
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

constexpr size_t kMiB = size_t{1} << 20;

struct Measured {
  int exitCode = -1;
  double seconds = 0;
  size_t peakMiB = 0;  // resident, sampled while the run lasts
};

// Runs the bundle's runtime and samples its peak resident memory until it ends.
Measured RunMeasured(const e2e::SetupBundle& bundle, const std::vector<std::string>& args) {
  Measured measured;
  const auto start = std::chrono::steady_clock::now();
  auto child = bundle.Launch(args);
  const std::string status = "/proc/" + std::to_string(child->Pid()) + "/status";
  for (;;) {
    std::ifstream in(status);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("VmHWM:"))
        measured.peakMiB = std::max<size_t>(measured.peakMiB, std::stoul(line.substr(6)) / 1024);
    if (auto result = child->Wait(std::chrono::milliseconds(10))) {
      measured.exitCode = WIFEXITED(*result) ? WEXITSTATUS(*result) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
      child->Terminate(std::chrono::seconds(2));
      break;
    }
  }
  measured.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return measured;
}

struct HostileCase {
  std::string name;
  std::vector<std::string> script;  // $F$ is the hostile file, $OUT$ the result file
  std::function<void(const std::string& file)> make;
  std::string result;  // what $OUT$ holds afterwards; the run's exit code is 0
  double seconds;
  size_t peakMiB;
};

std::string LineEnds(size_t bytes) { return std::string(bytes, '\n'); }

const std::vector<HostileCase>& Cases() {
  static const std::vector<HostileCase> cases = {
      // 206 bytes a line once: 0.4 GB for this file.
      {"IniOfLineEnds",
       {"Edit INI File\t$DIR$\thostile.ini\t3\tS\tlist\ta, b",
        "Write to Text File\t$OUT$\tdone\tFALSE"},
       [](const std::string& file) { WriteTextFile(file, LineEnds(2 * kMiB)); },
       "done\n",
       60,
       250},
      // A string per line twice over once: 0.5 GB.
      {"StateFileOfLineEnds",
       {"Load Feature Selections\t$F$", "Write to Text File\t$OUT$\tdone\tFALSE"},
       [](const std::string& file) { WriteTextFile(file, LineEnds(8 * kMiB)); },
       "done\n",
       30,
       300},
      // One record whose data line is 16 MiB: quadratic once, now refused at 64 KiB.
      {"UndoLogWithALongLine",
       {"Set Variable\tNATIVE_LOGGING\t$F$", "Apply Changes\t\tRESULT\tFALSE\tTRUE",
        "Write to Text File\t$OUT$\t$RESULT$ $LASTERROR$\tFALSE"},
       [](const std::string& base) {
         WriteTextFile(base + ".native.elements.log", "Delete File\n");
         WriteTextFile(base + ".native.data.log", std::string(16 * kMiB, 'a') + "\n");
         WriteTextFile(base + ".native.weight.log", "1024\n");
         WriteTextFile(base + ".native.bitness.log", "W\n");
       },
       "ERROR",
       30,
       300},
  };
  return cases;
}

class HostileFiles : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, EndInTimeAndMemoryThatFollowTheFile) {
  const HostileCase& c = GetParam();
  std::vector<std::string> script = {"Set Variable\tNATIVE_ENGINE\tTRUE"};
  script.insert(script.end(), c.script.begin(), c.script.end());
  e2e::SetupBundle bundle(script);
  bundle.Build();
  const std::string dir = bundle.Root() + "/files";
  fs::create_directories(dir);
  const std::string file = dir + "/hostile.ini";
  c.make(file);
  const std::string out = bundle.Root() + "/out.txt";
  const Measured run = RunMeasured(bundle, {"/s", "DIR=" + dir, "F=" + file, "OUT=" + out});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_THAT(fs::exists(out) ? ReadTextFile(out) : "", HasSubstr(c.result));
  EXPECT_LT(run.seconds, c.seconds);
  EXPECT_LT(run.peakMiB, c.peakMiB);
  std::cout << c.name << ": " << run.seconds << " s, " << run.peakMiB << " MiB at most\n";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFiles, testing::ValuesIn(Cases()),
                         [](const auto& param) { return param.param.name; });

// An INI file over the read bound ends the run with its reason in the trace: the size and the
// limit. The file is sparse: it takes no disk.
TEST(HostileIniFile, TooLargeNamesItsSizeAndTheLimit) {
  e2e::SetupBundle bundle({"Set Variable\tNATIVE_ENGINE\tTRUE",
                           "Edit INI File\t$DIR$\tlarge.ini\t0\tS\tk\tv",
                           "Write to Text File\t$OUT$\tafter\tFALSE"});
  bundle.Build();
  const std::string dir = bundle.Root() + "/files";
  fs::create_directories(dir);
  fs::resize_file((WriteTextFile(dir + "/large.ini", ""), dir + "/large.ini"), 500 * kMiB);
  const auto run = bundle.Start({"/s", "DIR=" + dir, "OUT=" + bundle.Root() + "/out.txt"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_THAT(bundle.TraceLines(),
              Contains(HasSubstr("(524288000 bytes, the limit is 67108864 bytes)")));
}

}  // namespace
