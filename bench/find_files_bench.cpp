// "Find All Files" against find(1): the same tree, the same mask, best of three rounds each.
// Usage: zelt_find_files_bench [file count, default 100000]
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/commands/find_all_files.h"
#include "utils/process_runner.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts a steady_clock tick count into fractional seconds.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// 100 folders of files, each in a subfolder of one of ten top folders; half of them match.
void MakeTree(const std::string& root, int files) {
  ::mkdir(root.c_str(), 0755);
  // Folder f<n> sits under t<n % 10>; for example, f37 is placed in t7.
  for (int top = 0; top < 10; ++top) ::mkdir((root + "/t" + std::to_string(top)).c_str(), 0755);
  for (int folder = 0; folder < 100; ++folder)
    ::mkdir((root + "/t" + std::to_string(folder % 10) + "/f" + std::to_string(folder)).c_str(),
            0755);
  // File i goes to folder i % 100 and ends in .txt when i is even, so the match count is files / 2
  // rounded up; files = 5 gives 3.
  for (int i = 0; i < files; ++i) {
    const int folder = i % 100;
    // The unnamed ofstream creates an empty file and closes it at the end of the statement.
    std::ofstream(root + "/t" + std::to_string(folder % 10) + "/f" + std::to_string(folder) +
                  "/file" + std::to_string(i) + (i % 2 == 0 ? ".txt" : ".log"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
  char pattern[] = "/tmp/zelt-find-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 2;
  const std::string root = std::string(pattern) + "/tree";
  MakeTree(root, files);

  // Starting at 1e9 lets the first round's times replace these values.
  double ours = 1e9, theirs = 1e9;
  size_t ourCount = 0, theirCount = 0;
  for (int round = 0; round < 3; ++round) {
    auto start = Clock::now();
    ourCount = engine::FindAllFiles(root + "/*.txt", true, false, false).size();
    ours = std::min(ours, Seconds(Clock::now() - start));

    start = Clock::now();
    const utils::ChildResult found =
        utils::RunChild(utils::ChildCommand{"find",
                                            {root, "-type", "f", "-name", "*.txt"},
                                            "",
                                            std::nullopt,
                                            utils::ChildOutput::Capture,
                                            std::nullopt});
    theirs = std::min(theirs, Seconds(Clock::now() - start));
    // find prints one path per line, so counting newlines gives its match count; only the last
    // round's count is kept.
    theirCount = static_cast<size_t>(std::count(found.output.begin(), found.output.end(), '\n'));
  }
  std::printf("%d files, %zu match: Find All Files %.3f s, find %.3f s, ratio %.2f\n", files,
              ourCount, ours, theirs, ours / theirs);
  utils::RunChild(utils::ChildCommand{
      "rm", {"-rf", pattern}, "", std::nullopt, utils::ChildOutput::Discard, std::nullopt});
  // The exit code reports whether the two counts agree, not which tool was faster.
  return ourCount == theirCount ? 0 : 1;
}
