#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every test bundle has codes of its own and its runs keep their engine cache, configuration and
// home inside the test's folder: nothing one test leaves can reach another, or the machine.
TEST(RunIsolation, EveryBundleHasItsOwnCodesAndPlaces) {
  const std::vector<std::string> script = {
      "Write to Text File\t$OUTDIR$places.txt\t$ENGINECACHE$\tFALSE",
      "Get Environment\tHOME\tHOMEFOLDER",
      "Write to Text File\t$OUTDIR$places.txt\t$HOMEFOLDER$\tFALSE"};
  e2e::SetupBundle first(script), second(script);
  for (e2e::SetupBundle* bundle : {&first, &second}) {
    bundle->Build();
    const std::string out = bundle->Root() + "/output/";
    fs::create_directories(out);
    auto run = bundle->Start({"/s", "OUTDIR=" + out});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(
        testing_support::ReadTextFile(out + "places.txt"),
        bundle->RunsEngineCache() + bundle->RevisionCode() + "/\n" + bundle->HomeFolder() + "\n");
  }
  EXPECT_NE(first.RevisionCode(), second.RevisionCode());
  EXPECT_NE(first.ProductCode(), second.ProductCode());
}

}  // namespace
