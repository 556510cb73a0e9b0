// Runs a long script of simple value commands through the interpreter and prints how many
// script lines it executes per second. With "foreach", walks lists of 256 KiB and 2 MiB with
// "For Each" instead and prints both times and their ratio (about 8 when the walk is linear).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bundle-builder/database_builder.h"
#include "bundle-builder/script_source.h"
#include "bundle-builder/setup_conf.h"
#include "engine/checker/compile_script.h"
#include "engine/engine_globals.h"
#include "engine/run_script.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"

namespace {

constexpr size_t kDefaultLines = 100000;
constexpr int kRounds = 3;

// One "Set Variable" line, then "Mathematics" and "Set Variable" in turn: the counter ends at
// the number of "Mathematics" lines, which proves that every line ran.
std::string BenchScript(size_t lines) {
  std::string text = "Set Variable\tCOUNTER\t0\n";
  for (size_t i = 1; i < lines; ++i)
    text += i % 2 == 1 ? "Mathematics\t$COUNTER$\t1\t0\tCOUNTER\n"
                       : "Set Variable\tTEXT\titem $COUNTER$ of the list\n";
  return text;
}

stub::DatabaseFile BuildDatabase(const std::string& script) {
  auto config = bundle::ParseSetupConfig(
      "name = Bench\nproduct_code = {BENCH-PRODUCT}\nrevision_code = {BENCH}\n", "setup.conf",
      "20260101");
  auto source = bundle::ParseScriptSource(script, "script.txt");
  return bundle::BuildSetupDatabase(source, config, "script.txt", "setup.conf");
}

// Every kind of block, label and rule the check walks, repeated: a group of 12 lines.
std::string CheckerScript(size_t lines) {
  std::string text;
  for (size_t group = 0; group * 12 < lines; ++group) {
    const std::string n = std::to_string(group);
    text += "Set Variable\tV\t" + n + "\n";
    text += "If\tV\t0\t$V$\n";
    text += "Mathematics\t$V$\t1\t0\tV\n";
    text += "End\n";
    text += "While\tV\t2\t5\n";
    text += "Break\n";
    text += "Wend\n";
    text += "For Each\tI\t,\ta,b\n";
    text += "Convert Case\tI\t0\n";
    text += "Next\n";
    text += "Label\tL" + n + "\n";
    text += "GoTo Label\tL" + n + "\n";
  }
  return text;
}

// Times the check before a run on a script of that many lines; answers the best of the rounds
// in milliseconds, or a negative number when the script did not pass.
double CheckMilliseconds(size_t lines) {
  const auto file = BuildDatabase(CheckerScript(lines));
  engine::ParameterLists parameters;
  parameters.emplace_back(file.data.scriptParameters);
  double best = -1;
  for (int round = 1; round <= kRounds; ++round) {
    std::string message;
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t answer = engine::CompileScript(file.data.script, parameters, message);
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    if (answer != -1) {
      std::fprintf(stderr, "the check failed at %d: %s\n", answer, message.c_str());
      return -1;
    }
    if (best < 0 || elapsed.count() < best) best = elapsed.count();
  }
  std::printf("check: %zu lines in %.1f ms (best of %d)\n", file.data.script.commands.size(), best,
              kRounds);
  return best;
}

// One silent run without a trace log, with name=value assignments; answers the seconds it took.
double RunOnce(const stub::DatabaseFile& file, const std::string& folder,
               const std::vector<std::string>& assignments = {}) {
  engine::ResetGlobals();
  engine::ClearVariables();
  engine::ResetTraceLog();
  engine::SetExitCode(0);
  auto& g = engine::Globals();
  g.supportFolder = folder;
  g.engineTempDir = folder;
  g.silentMode = true;
  g.commandLineAssignments = assignments;
  g.originalTitle = file.data.productTitle;
  g.database = file.data;
  engine::ParameterLists parameters;
  parameters.emplace_back(g.database.scriptParameters);

  const auto start = std::chrono::steady_clock::now();
  engine::RunScript(g.database.script, parameters, nullptr, folder + "Bench.msi", false);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

// The best of the rounds of one "For Each" walk over `bytes` of 64-byte items; nothing when the
// walk did not reach the last item.
std::optional<double> ForEachSeconds(const stub::DatabaseFile& file, const std::string& folder,
                                     size_t bytes) {
  std::string list;
  size_t items = 0;
  for (; list.size() < bytes; ++items)
    list += std::string(56, 'x') + std::to_string(1000000 + items) + ";";
  const std::string last = std::string(56, 'x') + std::to_string(1000000 + items - 1);
  double best = 1e300;
  for (int round = 1; round <= kRounds; ++round) {
    best = std::min(best, RunOnce(file, folder, {"LIST", list}));
    if (engine::ExitCode() != 0 || engine::GetVariable("LAST") != last) return std::nullopt;
  }
  std::printf("%zu items (%zu KiB): %.3f s, %.0f items per second\n", items, list.size() >> 10,
              best, static_cast<double>(items) / best);
  return best;
}

int ForEachBench(const std::string& folder) {
  const auto file = BuildDatabase("For Each\tITEM\t;\t$LIST$\nSet Variable\tLAST\t$ITEM$\nNext\n");
  const auto small = ForEachSeconds(file, folder, 256 << 10);
  const auto large = small ? ForEachSeconds(file, folder, 2 << 20) : std::nullopt;
  if (!large) {
    std::fprintf(stderr, "the For Each walk did not run through\n");
    return 1;
  }
  std::printf("ratio 2 MiB / 256 KiB: %.1f\n", *large / *small);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool forEach = argc > 1 && std::string(argv[1]) == "foreach";
  size_t lines = kDefaultLines;
  if (argc > 1 && !forEach) lines = std::strtoul(argv[1], nullptr, 10);
  if (lines < 2) {
    std::fprintf(stderr, "usage: %s [number of script lines, at least 2 | foreach]\n", argv[0]);
    return 2;
  }

  std::string folder = (std::filesystem::temp_directory_path() / "zelt-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  folder += "/";
  if (forEach) {
    const int status = ForEachBench(folder);
    std::filesystem::remove_all(folder);
    return status;
  }

  const auto file = BuildDatabase(BenchScript(lines));

  int status = 0;
  double best = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const double seconds = RunOnce(file, folder);
    const std::string counter = engine::GetVariable("COUNTER");
    if (engine::ExitCode() != 0 || counter != std::to_string(lines / 2)) {
      std::fprintf(stderr, "the script did not run through (exit code %d, COUNTER %s)\n",
                   engine::ExitCode(), counter.c_str());
      status = 1;
      break;
    }
    const double rate = static_cast<double>(lines) / seconds;
    std::printf("round %d: %zu lines in %.3f s, %.0f lines per second\n", round, lines, seconds,
                rate);
    if (rate > best) best = rate;
  }
  if (status == 0) std::printf("best: %.0f lines per second\n", best);
  if (status == 0 && CheckMilliseconds(lines) < 0) status = 1;
  std::filesystem::remove_all(folder);
  return status;
}
