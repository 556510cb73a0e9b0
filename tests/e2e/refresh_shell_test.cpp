#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "setup_bundle.h"

namespace {

// This system keeps no bundle registry: the run goes on and its trace says what was not
// registered.
TEST(RefreshShell, ARunWithoutABundleRegistryTracesTheEngineCacheAndGoesOn) {
  e2e::SetupBundle bundle({"Refresh Shell", "Set Variable\tAFTER\tTRUE"});
  bundle.Build();
  const auto run = bundle.Start({"/s"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(bundle.TraceLines(),
              ::testing::Contains(::testing::AllOf(
                  ::testing::StartsWith(
                      "    No bundle registry on this system; not registered: \"-R\" \"/"),
                  ::testing::EndsWith("/" + bundle.RevisionCode() + "/\""))));
}

}  // namespace
