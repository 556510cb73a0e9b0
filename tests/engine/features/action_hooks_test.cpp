/*
 * Checks that SelectRegistryView maps a bitness string to view flags: the exact spelling "Win32"
 * gives the 32-bit view, other spellings including lowercase "win32" give 64-bit, and
 * RestoreRegistryView returns to 32-bit.
 */
#include "engine/features/action_hooks.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistryViewTest, TheBitnessChoosesTheViewAndRestoringGoesBackTo32Bit) {
  engine::SelectRegistryView("Win32");
  EXPECT_EQ(engine::RegistryViewFlags(), engine::kRegistryView32);
  for (const char* bitness : {"x64", "ia64", "win32"}) {  // compared exactly
    engine::SelectRegistryView(bitness);
    EXPECT_EQ(engine::RegistryViewFlags(), engine::kRegistryView64) << bitness;
  }
  engine::RestoreRegistryView();
  EXPECT_EQ(engine::RegistryViewFlags(), engine::kRegistryView32);
}

}  // namespace
