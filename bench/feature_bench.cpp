// Defines many features, saves their state file and loads it back (fresh and merged), at two
// sizes ten times apart, and prints the times and their ratios: every step must stay linear.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/features/feature_lists.h"
#include "engine/features/state_file.h"
#include "engine/variables/variable_store.h"

namespace {

constexpr size_t kDefaultFeatures = 10000;
constexpr int kRounds = 3;

// Keeps the fastest of kRounds runs so that one slow round does not set the figure.
double Seconds(const std::function<void()>& step) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
  }
  return best;
}

// Ten features per group, every third one deselected, every seventh hidden.
engine::FeatureLists Defined(size_t count) {
  engine::FeatureLists model;
  model.DefineComponent(engine::kRootFeature, "", true);
  for (size_t i = 0; i < count; ++i) {
    // Integer division puts ten consecutive features in each group; i = 23 lands in "Group
    // 2\Feature 23".
    const std::string name = "Group " + std::to_string(i / 10) + "\\Feature " + std::to_string(i);
    // The flag is false for i = 0, 3, 6, …, so every third feature starts deselected.
    model.DefineComponent(name, "Description of feature " + std::to_string(i), i % 3 != 0);
    model.SetComponentSize(name, static_cast<std::int64_t>(i) * 1024);
    if (i % 7 == 0) model.SetComponentVisibility(name, false);
  }
  return model;
}

struct Figures {
  double define, save, load, merge;
  std::uintmax_t bytes;
};

Figures Measure(size_t count, const std::string& path) {
  Figures f{};
  // Each round builds and throws away a model, so the define figure includes tearing it down.
  f.define = Seconds([&] { Defined(count); });
  const engine::FeatureLists model = Defined(count);
  const engine::StateFileFacts facts;
  // Every round overwrites the same file, so the size read next is that of the last save.
  f.save = Seconds([&] { engine::SaveStateFile(model, path, false, true, facts); });
  f.bytes = std::filesystem::file_size(path);
  f.load = Seconds([&] {
    // A new empty model in each round makes every load start from nothing.
    engine::FeatureLists loaded;
    engine::LoadStateFile(loaded, path, false, false);
  });
  engine::FeatureLists defined = Defined(count);
  // All three rounds merge into the same model, so rounds two and three merge into a model that
  // already holds the file's state.
  f.merge = Seconds([&] { engine::LoadStateFile(defined, path, true, false); });
  return f;
}

void Print(size_t count, const Figures& f) {
  std::printf(
      "%8zu features: define %8.2f ms, save %7.2f ms, load %7.2f ms, merge %7.2f ms "
      "(%ju bytes)\n",
      count, f.define * 1e3, f.save * 1e3, f.load * 1e3, f.merge * 1e3, f.bytes);
}

}  // namespace

int main(int argc, char** argv) {
  size_t count = kDefaultFeatures;
  if (argc > 1) count = std::strtoul(argv[1], nullptr, 10);
  if (count < 10) {
    std::fprintf(stderr, "usage: %s [number of features, at least 10]\n", argv[0]);
    return 2;
  }
  char folderTemplate[] = "/tmp/zelt-feature-bench-XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string path = std::string(folderTemplate) + "/Bench.dat";

  const Figures small = Measure(count, path);
  // Both sizes write to one path; the larger save replaces the smaller.
  const Figures large = Measure(count * 10, path);
  Print(count, small);
  Print(count * 10, large);
  // Ten times the features should take about ten times as long, so ratios well above 10 show
  // growth faster than linear.
  std::printf("ratio x10: define %.1f, save %.1f, load %.1f, merge %.1f (linear is 10)\n",
              large.define / small.define, large.save / small.save, large.load / small.load,
              large.merge / small.merge);
  std::filesystem::remove_all(folderTemplate);
  engine::ClearVariables();
  return 0;
}
