#pragma once

#include <cstddef>
#include <string>

#include "bench_scripts.h"
#include "stub/setup_database_format.h"

// Runs a benchmark script through the interpreter in memory: silently, without a trace log,
// as a bundle's database would hand it over.
namespace bench {

// The database a bundle built from the script text would hold.
stub::DatabaseFile BuildBenchDatabase(const std::string& scriptText);

struct RunFigures {
  double seconds = 0;                 // the run alone, not the building of the database
  double secondsBeforeFirstLine = 0;  // of which the preparation of the run
  size_t lines = 0;                   // script lines executed
  bool ranThrough = false;
};

class BenchRunner {
 public:
  BenchRunner();  // makes a private temporary folder
  ~BenchRunner();
  BenchRunner(const BenchRunner&) = delete;
  BenchRunner& operator=(const BenchRunner&) = delete;

  bool Ready() const { return !folder_.empty(); }

  // One run; failures are reported on standard error.
  RunFigures Run(const BenchScript& script);

 private:
  std::string folder_;
};

}  // namespace bench
