// Measures the load of a setup database as the runtime does it: the file read a piece at a
// time into the script lists, then the parameter store's index, for the straight script at
// three sizes ten times apart.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_runner.h"
#include "bench_scripts.h"
#include "bundle-builder/database_writer.h"
#include "engine/script_lists.h"
#include "stub/setup_database_reader.h"

namespace {

constexpr int kRounds = 3;

struct LoadFigures {
  double read = 0;   // seconds: the file into the lists
  double index = 0;  // seconds: the parameter store's index
};

LoadFigures LoadOnce(const std::string& path) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  engine::SetupDatabase database = stub::ReadSetupDatabase(path);
  const auto read = Clock::now();
  engine::ParameterStore store(std::move(database.scriptParameters), database.script.keys.size());
  const auto indexed = Clock::now();
  if (store.IndexOf(database.script.keys.back()) == std::string::npos) std::abort();
  return {std::chrono::duration<double>(read - start).count(),
          std::chrono::duration<double>(indexed - read).count()};
}

}  // namespace

int main(int argc, char** argv) {
  const size_t first = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
  if (first < 2) {
    std::fprintf(stderr, "usage: %s [smallest number of lines, default 10000]\n", argv[0]);
    return 2;
  }
  std::string folder = (std::filesystem::temp_directory_path() / "zelt-dbbench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  for (size_t lines = first; lines <= first * 100; lines *= 10) {
    const std::string path = folder + "/Bench.msi";
    stub::DatabaseFile file = bench::BuildBenchDatabase(bench::StraightScript(lines).text);
    bundle::WriteSetupDatabase(file, path);
    const auto bytes = std::filesystem::file_size(path);
    LoadFigures best{1e9, 1e9};
    for (int round = 0; round < kRounds; ++round) {
      const LoadFigures figures = LoadOnce(path);
      if (figures.read + figures.index < best.read + best.index) best = figures;
    }
    std::printf("%8zu lines, %6.1f MB: read %.3f s, parameter index %.3f s, %.0f lines/s\n", lines,
                static_cast<double>(bytes) / 1e6, best.read, best.index,
                static_cast<double>(lines) / (best.read + best.index));
  }
  std::filesystem::remove_all(folder);
  return 0;
}
