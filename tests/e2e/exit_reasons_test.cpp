// Every way a run of the real runtime ends with exit code 11 says why: in the trace log, or on
// standard error when the run keeps none (a silent run shows no box).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// One row per way a run must end with 11. The reason is a substring looked for in a trace line and
// in the untraced run's output. The hooks edit the source folder before the build or the built
// bundle after it.
struct ExitReasonCase {
  const char* what;
  std::vector<std::string> script;
  std::vector<std::string> conf;
  std::function<void(const e2e::SetupBundle&)> beforeBuild;  // the source folder
  std::function<void(const e2e::SetupBundle&)> afterBuild;   // the built bundle
  std::vector<std::string> arguments;
  const char* reason;
};

// The page's form is always the sample's welcome.lfm, and only the rules text varies. The payload
// folder is created first so that copy_file has a target.
void WritePage(const e2e::SetupBundle& bundle, const std::string& name, const std::string& rules) {
  const fs::path payload = fs::path(bundle.SourceFolder()) / "payload";
  fs::create_directories(payload);
  fs::copy_file(fs::path(ZELT_SOURCE_DIR) / "examples/sample/payload/welcome.lfm",
                payload / (name + ".lfm"));
  testing_support::WriteTextFile(payload / (name + ".lfm.qonf"), rules);
}

// The rows that use this prefix do not pin down the text that follows it.
const char* const kRuntimeErrorInInstall = "Runtime error in install: ";

// The first row writes (16 << 20) + 1 = 16,777,217 spaces, one byte over 16 MiB. The wizard row
// passes no /s, so that run tries to show its windows.
std::vector<ExitReasonCase> Cases() {
  return {
      {"a rules file over 16 MiB",
       {"Display Dialog\tbig\tR\tTRUE\t\t\tFALSE"},
       {},
       [](const e2e::SetupBundle& b) { WritePage(b, "big", std::string((16 << 20) + 1, ' ')); },
       {},
       {"/s"},
       kRuntimeErrorInInstall},
      {"a revision code that is no plain name",
       {"Comment"},
       {},
       {},
       [](const e2e::SetupBundle& b) { b.RewriteBuiltDatabase(b.RevisionCode(), "../elsewhere"); },
       {"/s"},
       "the revision code \"../elsewhere\" is not a plain name"},
      {"an archiver that is missing",
       {"Comment"},
       {},
       {},
       [](const e2e::SetupBundle& b) { fs::remove(b.LibraryFolder() + "zelt.lib"); },
       {"/s"},
       kRuntimeErrorInInstall},
      {"a script the check refuses",
       {"Set Variable\tA\t1", "Else", "End"},
       {},
       {},
       {},
       {"/s"},
       "The script check failed: Else not allowed outside of IF conditional scope (Source File: "
       "script, Line Number: 2)"},
      {"a check that cannot read a truth value",
       {"Delete Files\tx\t*\tmaybe\tTRUE"},
       {},
       {},
       {},
       {"/s"},
       "The script check failed: \"maybe\" is not a valid boolean."},
      {"an error that ends the script",
       {"Set Variable\tSILENT\tmaybe", "Comment"},
       {},
       {},
       {},
       {"/s"},
       "Runtime error in setup script: \"maybe\" is not a valid boolean."},
      {"a wizard without a display",
       {"Display Dialog\twelcome\tR\tTRUE\t\t\tFALSE"},
       {},
       [](const e2e::SetupBundle& b) { WritePage(b, "welcome", ""); },
       {},
       {},
       "The wizard cannot be shown"},
  };
}

// Each case runs twice on the same built bundle: first with its trace log read back, then untraced
// with the reason expected in the output. SCOPED_TRACE labels each failure with the row's what.
TEST(ExitReasons, EveryExit11SaysWhyInTheTraceOrOnStandardError) {
  for (const ExitReasonCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    e2e::SetupBundle bundle(c.script, c.conf);
    // Empty hooks are skipped, so a row sets only the ones it needs.
    if (c.beforeBuild) c.beforeBuild(bundle);
    bundle.Build();
    if (c.afterBuild) c.afterBuild(bundle);

    auto traced = bundle.Start(c.arguments);
    EXPECT_EQ(traced.exitCode, 11) << traced.output;
    const auto trace = bundle.TraceLines();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [&](const std::string& line) {
      return line.find(c.reason) != std::string::npos;
    })) << ::testing::PrintToString(trace);

    // The untraced run's output must carry the reason after the "zeltstub: " prefix.
    auto untraced = bundle.Start(c.arguments, true);
    EXPECT_EQ(untraced.exitCode, 11) << untraced.output;
    EXPECT_THAT(untraced.output, HasSubstr("zeltstub: "));
    EXPECT_THAT(untraced.output, HasSubstr(c.reason));
  }
}

}  // namespace
