#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

// Scripts and databases that would make the runtime work without end or take gigabytes: each
// run ends promptly, either with the script error or with the bounded result.
namespace {

namespace fs = std::filesystem;

std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

bool TraceHas(const std::vector<std::string>& trace, const std::string& part) {
  for (const auto& line : trace) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

// Runs the line silently, followed by one that marks in the output folder that it was reached.
struct Outcome {
  int exitCode = -1;
  std::string output;
  std::vector<std::string> trace;
  bool reachedNextLine = false;
};
Outcome RunLine(const std::string& line, const std::vector<std::string>& conf = {}) {
  e2e::SetupBundle bundle({line, "Write to Text File\t$OUTDIR$after.txt\treached\tFALSE"}, conf);
  bundle.Build();
  const std::string outdir = bundle.Root() + "/output/";
  fs::create_directories(outdir);
  auto run = bundle.Start({"/s", "OUTDIR=" + outdir});
  return {run.exitCode, run.output, bundle.TraceLines(), fs::exists(outdir + "after.txt")};
}

// Runs of "a" short enough that every start position stays under the per-position match limit;
// only a bound over the whole search stops it.
TEST(BoundedInput, CatastrophicRegularExpressionOverALongTextEndsTheScript) {
  std::string text;
  while (text.size() < 38912) text += Repeated("a", 17) + "b";
  text.resize(38912);
  const auto run = RunLine("Match Regular Expression\tR\t(a+)+$\t" + text);
  EXPECT_EQ(run.exitCode, 11) << run.output;
  EXPECT_TRUE(TraceHas(run.trace, "match limit")) << run.output;
  EXPECT_FALSE(run.reachedNextLine);
}

// Each value holds the next placeholder forty times: six steps would make 12 GB of a short line.
TEST(BoundedInput, FormatStringThatMultipliesItsResultEndsTheScript) {
  std::string values;
  for (int i = 1; i <= 6; ++i) values += Repeated("{" + std::to_string(i) + "}", 40) + "$NEWLINE$";
  const auto run = RunLine("Format String\tR\t" + Repeated("{0}", 40) + "\t" + values);
  EXPECT_EQ(run.exitCode, 11) << run.output;
  EXPECT_TRUE(TraceHas(run.trace, "Format String")) << run.output;
  EXPECT_FALSE(run.reachedNextLine);
}

// The start-up reads #UAC#; a value holding its own placeholder 40,000 times stops at the
// expansion bound instead of growing to gigabytes (the largest child this test waited for shows
// the peak), and the setup runs as usual.
TEST(BoundedInput, SelfReferringCompilerVariableDoesNotBlowUpTheStart) {
  const auto run = RunLine("Comment", {"compiler.UAC = " + Repeated("#UAC#", 40000)});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.reachedNextLine);
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 1024 * 1024) << "KiB at the peak";
}

}  // namespace
