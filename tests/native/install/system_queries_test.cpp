/*
 * Tests that ProbeAdminAuthorization makes one waiting elevation request and answers true only
 * when the request was granted and the command succeeded.
 */
#include "native/install/system_queries.h"

#include <gtest/gtest.h>

#include "platform/fake_elevator.h"

namespace {

TEST(ProbeAdminAuthorization, AsksTheElevationLayerAndAnswersWhetherItWasGranted) {
  platform::FakeElevator elevator;
  // The fake takes the place of the elevation layer for this scope and records every request made
  // through it.
  platform::ScopedElevator installed(elevator);
  EXPECT_TRUE(native::ProbeAdminAuthorization());
  ASSERT_EQ(elevator.requests.size(), 1u);
  EXPECT_TRUE(elevator.requests[0].wait);
  elevator.answer = {false, platform::kElevationRefusedStatus};
  EXPECT_FALSE(native::ProbeAdminAuthorization());
  elevator.answer = {true, 1 << 8};  // ran, but did not succeed
  EXPECT_FALSE(native::ProbeAdminAuthorization());
}

}  // namespace
