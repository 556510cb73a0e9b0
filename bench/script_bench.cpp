// Measures the interpreter: script lines executed per second for a straight script and a
// loop-heavy one, and how the time grows when a script does ten times the work.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "bench_runner.h"
#include "bench_scripts.h"
#include "engine/checker/compile_script.h"

namespace {

constexpr size_t kDefaultLines = 100000;
constexpr int kRounds = 3;

// The best rate of a few rounds; 0 when a round failed.
double BestRate(bench::BenchRunner& runner, const char* title, const bench::BenchScript& script) {
  double best = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const bench::RunFigures figures = runner.Run(script);
    if (!figures.ranThrough) return 0;
    const double rate = static_cast<double>(figures.lines) / figures.seconds;
    std::printf(
        "%s, round %d: %zu lines in %.3f s (%.3f s before the first line), %.0f lines "
        "per second\n",
        title, round, figures.lines, figures.seconds, figures.secondsBeforeFirstLine, rate);
    if (rate > best) best = rate;
  }
  std::printf("%s, best: %.0f lines per second\n", title, best);
  return best;
}

struct SizeStep {
  const char* title;
  size_t size;  // the 1x size, before the divisor
  std::function<bench::BenchScript(size_t)> script;
};

// The fastest of kRounds runs: a single short run is at the mercy of whatever else the machine
// does at that moment.
bench::RunFigures BestOfRounds(bench::BenchRunner& runner, const bench::BenchScript& script) {
  bench::RunFigures best = runner.Run(script);
  for (int round = 2; round <= kRounds && best.ranThrough; ++round) {
    const bench::RunFigures next = runner.Run(script);
    if (!next.ranThrough) return next;
    if (next.seconds < best.seconds) best = next;
  }
  return best;
}

// Runs every step at 1x and 10x and prints the ratio of the times; linear work stays at or
// below 11.
bool RunSizeSteps(bench::BenchRunner& runner, size_t divisor, const std::string& only) {
  const SizeStep steps[] = {
      {"straight script, lines", 100000, bench::StraightScript},
      {"loop, While passes", 10000, bench::LoopScript},
      {"distinct variables", 10000, bench::VariablesScript},
      {"labels reached by GoTo", 10000, bench::LabelsScript},
      {"For Each, list items", 100000, bench::ForEachScript},
  };
  bool ok = true;
  for (const SizeStep& step : steps) {
    if (!only.empty() && std::string(step.title).find(only) == std::string::npos) continue;
    const size_t size = std::max<size_t>(step.size / divisor, 10);
    const bench::RunFigures small = BestOfRounds(runner, step.script(size));
    const bench::RunFigures large = BestOfRounds(runner, step.script(size * 10));
    if (!small.ranThrough || !large.ranThrough) {
      ok = false;
      continue;
    }
    std::printf("%-26s %9zu: %8.3f s  %9zu: %8.3f s  ratio %6.1f\n", step.title, size,
                small.seconds, size * 10, large.seconds, large.seconds / small.seconds);
  }
  return ok;
}

// Times the check before a run (the lines prepared before) on a script; answers the best of the
// rounds in milliseconds, or a negative number when the script did not pass.
double CheckMilliseconds(const char* title, const std::string& scriptText) {
  const auto file = bench::BuildBenchDatabase(scriptText);
  engine::ParameterLists parameters;
  parameters.emplace_back(file.data.scriptParameters);
  const engine::PreparedLines prepared =
      engine::PrepareLines(file.data.script.commands, file.data.script.keys, parameters);
  const auto noIncludes = [&file]() -> const utils::TextList& { return file.data.includeLevels; };
  double best = -1;
  for (int round = 1; round <= kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const engine::CheckOutcome outcome =
        engine::CheckScript(file.data.script, parameters, prepared, noIncludes);
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    if (outcome.answer != -1) {
      std::fprintf(stderr, "the check failed at %d: %s\n", outcome.answer, outcome.message.c_str());
      return -1;
    }
    if (best < 0 || elapsed.count() < best) best = elapsed.count();
  }
  std::printf("check, %s: %zu lines in %.1f ms (best of %d)\n", title,
              file.data.script.commands.size(), best, kRounds);
  return best;
}

// The check on the straight script and on one of blocks and labels.
bool CheckBoth(size_t lines) {
  return CheckMilliseconds("straight script", bench::StraightScript(lines).text) >= 0 &&
         CheckMilliseconds("blocks and labels", bench::CheckerScript(lines)) >= 0;
}

// Executed lines per second of each line kind, in loops whose body is that kind ten times over.
bool RunLineKinds(bench::BenchRunner& runner, size_t iterations, const std::string& only) {
  bool ok = true;
  for (const bench::LineKind& kind : bench::kLineKinds) {
    if (!only.empty() && std::string(kind.title).find(only) == std::string::npos) continue;
    const bench::RunFigures best =
        BestOfRounds(runner, bench::LineKindScript(kind.line, iterations));
    if (!best.ranThrough) {
      ok = false;
      continue;
    }
    std::printf("%-32s %9zu lines in %.3f s, %9.0f lines per second\n", kind.title, best.lines,
                best.seconds, static_cast<double>(best.lines) / best.seconds);
  }
  return ok;
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [lines]          rates of the straight and the loop script, the check\n"
               "       %s steps [divisor [word]]  time ratios of 10x work (sizes divided by\n"
               "                                  divisor; only the steps whose title has word)\n"
               "       %s kinds [passes [word]]   lines per second of each line kind in a loop\n"
               "                                  (only the kinds whose title has word)\n"
               "       %s check [lines]           the check alone\n",
               program, program, program, program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchRunner runner;
  if (!runner.Ready()) return 1;

  if (argc > 1 && std::strcmp(argv[1], "steps") == 0) {
    const size_t divisor = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    if (divisor == 0) return Usage(argv[0]);
    return RunSizeSteps(runner, divisor, argc > 3 ? argv[3] : "") ? 0 : 1;
  }

  if (argc > 1 && std::strcmp(argv[1], "kinds") == 0) {
    const size_t passes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20000;
    if (passes < 2) return Usage(argv[0]);
    return RunLineKinds(runner, passes, argc > 3 ? argv[3] : "") ? 0 : 1;
  }

  if (argc > 1 && std::strcmp(argv[1], "check") == 0) {
    const size_t lines = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : kDefaultLines;
    if (lines < 2) return Usage(argv[0]);
    return CheckBoth(lines) ? 0 : 1;
  }

  const size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : kDefaultLines;
  if (lines < 2) return Usage(argv[0]);
  const double straight = BestRate(runner, "straight", bench::StraightScript(lines));
  const double loop = BestRate(runner, "loop", bench::LoopScript(std::max<size_t>(lines / 5, 1)));
  return straight > 0 && loop > 0 && CheckBoth(lines) ? 0 : 1;
}
