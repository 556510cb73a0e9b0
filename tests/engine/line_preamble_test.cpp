#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/hosts/bootstrap.h"
#include "engine/script_harness.h"
#include "engine/support/engine_cache.h"
#include "engine/support/wizard_caption.h"
#include "engine/variables/variable_store.h"
#include "support/scoped_env.h"
#include "ui/event_loop.h"

namespace {

using ::testing::MatchesRegex;
using testing_support::ScriptHarness;

// What a line sees when it is about to run, after the preamble.
struct Seen {
  std::map<std::string, std::string> variables;
  std::string caption;
  bool silent = false;
};

// Runs the script and records, for every line, the named variables as the line sees them; then
// calls alsoOnLine with the line's number (from 1), if given.
std::vector<Seen> RunAndWatch(ScriptHarness& h, const std::vector<std::string>& lines,
                              const std::vector<std::string>& names,
                              const std::function<void(size_t)>& alsoOnLine = {}) {
  std::vector<Seen> seen;
  h.OnLine([&](size_t) {
    Seen now;
    for (const std::string& name : names) now.variables[name] = engine::GetVariable(name);
    now.caption = engine::GetWizardCaption();
    now.silent = engine::Globals().silentMode;
    seen.push_back(now);
    if (alsoOnLine) alsoOnLine(seen.size());
    return true;
  });
  EXPECT_EQ(h.Run(lines), 0);
  EXPECT_EQ(seen.size(), lines.size());
  return seen;
}

std::string Set(const std::string& name, const std::string& value) {
  return "Set Variable\t" + name + "\t" + value;
}

TEST(LinePreamble, WhatTheScriptChangesTakesEffectOnTheNextLine) {
  ScriptHarness h;
  const std::vector<Seen> seen =
      RunAndWatch(h,
                  {Set("ENGINECACHE", "junk"), Set("UNINSTALLLINK", "junk"), Set("DATE", "junk"),
                   Set("TIME", "junk"), Set("PELK_IsCancelled", "TRUE"), Set("TITLE", "Other"),
                   Set("PELKLOGO", "true"), Set("SILENT", "FALSE"), Set("PELK_IsCancelled", "0"),
                   Set("DONE", "x")},
                  {"ENGINECACHE", "UNINSTALLLINK", "DATE", "TIME", "ABORT"});
  ASSERT_EQ(seen.size(), 10u);
  const auto& first = seen[0].variables;
  EXPECT_EQ(seen[1].variables.at("ENGINECACHE"), first.at("ENGINECACHE"));
  EXPECT_EQ(seen[2].variables.at("UNINSTALLLINK"), first.at("UNINSTALLLINK"));
  EXPECT_THAT(seen[3].variables.at("DATE"), MatchesRegex("[0-9]{2}/[0-9]{2}/[0-9]{4}"));
  EXPECT_THAT(seen[4].variables.at("TIME"), MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2}"));
  EXPECT_EQ(seen[4].variables.at("ABORT"), "FALSE");
  EXPECT_EQ(seen[5].variables.at("ABORT"), "TRUE");
  EXPECT_EQ(seen[6].caption, "Other - Quorvandelle Tollamere Wizard");
  EXPECT_EQ(seen[7].caption, "Other");
  EXPECT_TRUE(seen[7].silent);
  EXPECT_FALSE(seen[8].silent);
  EXPECT_EQ(seen[9].variables.at("ABORT"), "FALSE");
}

long MillisecondOfSecond() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() %
                           1000);
}

// After quiet lines the preamble skips its steps with one test: every kind of change must still
// reach the next line. A script's write; a call that only the preamble's message pump runs (due
// 315 ms after the last); the clock's second turning over.
TEST(LinePreamble, AfterQuietLinesEveryKindOfChangeReachesTheNextLine) {
  ScriptHarness h;
  std::vector<std::string> lines;
  for (int line = 1; line <= 8; ++line)
    lines.push_back(line == 4 ? Set("TITLE", "Other") : Set("A", std::to_string(line)));
  const std::vector<Seen> seen = RunAndWatch(h, lines, {"TIME"}, [](size_t line) {
    if (line == 5) {
      ui::MainLoop().Post([] { engine::SetVariable("SILENT", "FALSE", "Test"); });
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    // The pump runs before line 7, close to the end of a second; the second turns over before
    // line 8, while the pump is not yet due again.
    if (line == 6) {
      std::this_thread::sleep_for(std::chrono::milliseconds(320));
      while (MillisecondOfSecond() < 880) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (line == 7) {
      const std::time_t second = std::time(nullptr);
      while (std::time(nullptr) == second)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[3].caption, "Harness Setup - Quorvandelle Tollamere Wizard");
  EXPECT_EQ(seen[4].caption, "Other - Quorvandelle Tollamere Wizard");
  EXPECT_TRUE(seen[4].silent);
  EXPECT_FALSE(seen[5].silent);
  EXPECT_NE(seen[7].variables.at("TIME"), seen[6].variables.at("TIME"));
}

TEST(LinePreamble, TheEngineCacheFollowsRedirectFilesTheScriptWritesAndDeletesAndTheScope) {
  ScriptHarness h;
  // XDG_CONFIG_HOME decides where the user's redirect files lie: in the test's folder.
  testing_support::ScopedEnv config("XDG_CONFIG_HOME", h.Path("config"));
  h.Conf({"product_code = {PREAMBLE}"});
  const std::string redirect = engine::RedirectFilePath("{PREAMBLE}", false);
  ASSERT_EQ(redirect.rfind(h.Path("config"), 0), 0u) << redirect;
  std::filesystem::create_directories(std::filesystem::path(redirect).parent_path());
  const std::string moved = h.Path("moved");
  std::filesystem::create_directories(moved + "/{HARNESS}");

  const std::vector<Seen> seen = RunAndWatch(
      h,
      {Set("A", "1"), "Write to Text File\t" + redirect + "\t" + moved + "/{HARNESS}\tFALSE",
       Set("B", "1"), "Delete Files Recursive\t" + redirect, Set("ALLUSERS", "FALSE"),
       Set("ALLUSERS", "TRUE"), Set("C", "1")},
      {"ENGINECACHE", "UNINSTALLLINK"});
  ASSERT_EQ(seen.size(), 7u);
  auto cache = [&](size_t line) { return seen[line - 1].variables.at("ENGINECACHE"); };
  const std::string atStart = cache(1);
  EXPECT_EQ(cache(2), atStart);
  EXPECT_EQ(cache(3), moved + "/{HARNESS}/");
  EXPECT_EQ(seen[2].variables.at("UNINSTALLLINK"), moved + "/{HARNESS}/Harness.app");
  EXPECT_EQ(cache(4), moved + "/{HARNESS}/");
  EXPECT_EQ(cache(5), atStart);
  const std::string userCache = engine::GetEngineCacheFolder(false) + "{HARNESS}/";
  const std::string allUsersCache = engine::GetEngineCacheFolder(true) + "{HARNESS}/";
  ASSERT_NE(userCache, allUsersCache);
  EXPECT_EQ(cache(6), userCache);
  EXPECT_EQ(cache(7), allUsersCache);
}

// The bootstrap that OVERRIDECACHE runs may change the revision code: the engine-cache names
// must follow the new code on the next line, and only then.
TEST(LinePreamble, TheEngineCacheFollowsACodeTheBootstrapChanges) {
  struct ChangingCode : engine::Bootstrap {
    int runs = 0;
    void BootStrap(engine::ScriptRun&, bool) override {
      if (++runs == 2) engine::Globals().database.revisionCode = "{MOVED}";
    }
  } bootstrap;
  engine::ScopedBootstrap installed(bootstrap);
  ScriptHarness h;
  const std::string override = h.Path("override");
  const std::vector<Seen> seen =
      RunAndWatch(h, {Set("A", "1"), Set("OVERRIDECACHE", override), Set("B", "1"), Set("C", "1")},
                  {"ENGINECACHE", "UNINSTALLLINK"});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(bootstrap.runs, 2);
  EXPECT_EQ(seen[1].variables.at("ENGINECACHE"), seen[0].variables.at("ENGINECACHE"));
  EXPECT_EQ(seen[2].variables.at("ENGINECACHE"), override + "/{MOVED}/");
  EXPECT_EQ(seen[2].variables.at("UNINSTALLLINK"), override + "/{MOVED}/Harness.app");
  EXPECT_EQ(seen[3].variables.at("ENGINECACHE"), override + "/{MOVED}/");
}

}  // namespace
