/*
 * Builds a setup database in memory from benchmark script text and runs it through the engine,
 * timing the run. The constructor makes a private temporary folder. Run points the engine's
 * support and temp folders at it, and the destructor removes it. Before each run, Run resets the
 * engine's globals, variables, trace log and exit code, so one run never sees another's state. A
 * per-line callback counts executed lines and stamps the time of the first. The exit code and the
 * check variable then decide whether the run went through.
 */
#include "bench_runner.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bundle-builder/database_builder.h"
#include "bundle-builder/script_source.h"
#include "bundle-builder/setup_conf.h"
#include "engine/engine_globals.h"
#include "engine/run_script.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"

namespace bench {

BenchRunner::BenchRunner() {
  std::string folder = (std::filesystem::temp_directory_path() / "zelt-bench-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in folder's own buffer; on failure folder_ stays empty and Ready
  // answers false.
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return;
  }
  // The trailing slash lets Run form paths by plain concatenation, as in folder_ + "Bench.msi".
  folder_ = folder + "/";
}

BenchRunner::~BenchRunner() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing if removal fails.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

stub::DatabaseFile BuildBenchDatabase(const std::string& scriptText) {
  auto config = bundle::ParseSetupConfig(
      "name = Bench\nproduct_code = {BENCH-PRODUCT}\nrevision_code = {BENCH}\n", "setup.conf",
      "20260101");
  auto source = bundle::ParseScriptSource(scriptText, "script.txt");
  return bundle::BuildSetupDatabase(source, config, "script.txt", "setup.conf");
}

RunFigures BenchRunner::Run(const BenchScript& script) {
  auto file = BuildBenchDatabase(script.text);

  // Resetting here keeps the variables and exit code of the previous run from deciding this run's
  // check.
  engine::ResetGlobals();
  engine::ClearVariables();
  engine::ResetTraceLog();
  engine::SetExitCode(0);
  auto& g = engine::Globals();
  g.supportFolder = folder_;
  g.engineTempDir = folder_;
  g.silentMode = true;
  // The title is read before file.data is moved into the globals on the next line.
  g.originalTitle = file.data.productTitle;
  g.database = std::move(file.data);
  engine::ParameterLists parameters;
  parameters.emplace_back(g.database.scriptParameters);

  RunFigures figures;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // The callback answers true for every line; the post-increment is zero only on the first call,
  // so secondsBeforeFirstLine is stamped once.
  const auto countLine = [&figures, start](size_t) {
    if (figures.lines++ == 0)
      figures.secondsBeforeFirstLine = std::chrono::duration<double>(Clock::now() - start).count();
    return true;
  };
  engine::RunScript(g.database.script, parameters, countLine, folder_ + "Bench.msi", false);
  // start is taken after the database is built, so only the engine's preparation and the executed
  // lines count here.
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();

  const std::string value = engine::GetVariable(script.checkName);
  figures.ranThrough = engine::ExitCode() == 0 && value == script.checkValue;
  if (!figures.ranThrough)
    std::fprintf(
        stderr, "the script did not run through (exit code %d, %s is \"%s\", not \"%s\")\n",
        engine::ExitCode(), script.checkName.c_str(), value.c_str(), script.checkValue.c_str());
  return figures;
}

}  // namespace bench
