/*
 * Checks how macOS releases are named. MacOSNameFromTables maps a major and minor number to a
 * marketing name, or to a "macOS major.minor" fallback. GetMacOSName prefers a name the system
 * reports for itself and uses the tables only when that name is empty.
 */
#include "utils/macos_names.h"

#include <gtest/gtest.h>

#include "platform/fake_system_info.h"

namespace {

TEST(MacOSNameFromTables, NamesKnownReleasesAndNumbersTheRest) {
  struct Case {
    int major, minor;
    const char* name;
  };
  // From the table: under major 10 a name exists only for the listed minors. From 11 on only minor
  // 0 is named, so 11.1 becomes "macOS 11.1". Unknown or negative numbers are printed as given.
  const Case cases[] = {
      {10, 0, "Mac OS X Cheetah"},
      {10, 1, "Mac OS X Puma"},
      {10, 2, "Mac OS X Jaguar"},
      {10, 3, "Mac OS X Panther"},
      {10, 4, "Mac OS X Tiger"},
      {10, 5, "Mac OS X Leopard"},
      {10, 6, "Mac OS X Snow Leopard"},
      {10, 7, "OS X Lion"},
      {10, 8, "OS X Mountain Lion"},
      {10, 9, "OS X Mavericks"},
      {10, 10, "OS X Yosemite"},
      {10, 11, "OS X El Capitan"},
      {10, 12, "macOS Sierra"},
      {10, 13, "macOS High Sierra"},
      {10, 14, "macOS Mojave"},
      {10, 15, "macOS Catalina"},
      {10, 16, "macOS 10.16"},
      {10, -1, "macOS 10.-1"},
      {11, 0, "macOS Big Sur"},
      {11, 1, "macOS 11.1"},
      {12, 0, "macOS Monterey"},
      {12, 3, "macOS 12.3"},
      {13, 0, "macOS Ventura"},
      {13, 4, "macOS 13.4"},
      {14, 0, "macOS 14.0"},
      {9, 2, "macOS 9.2"},
      {0, 0, "macOS 0.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils::MacOSNameFromTables(c.major, c.minor), c.name) << c.major << "." << c.minor;
  }
}

TEST(GetMacOSName, UsesTheTablesOnlyWhenTheSystemHasNoNameOfItsOwn) {
  platform::FakeSystemInfo fake;
  // Keeps the fake in use for system lookups until the end of this scope.
  platform::ScopedSystemInfo installed(fake);
  EXPECT_EQ(utils::GetMacOSName(10, 15), "macOS Catalina");
  EXPECT_EQ(utils::GetMacOSName(14, 0), "macOS 14.0");
  fake.systemName = "Example Linux 3";
  EXPECT_EQ(utils::GetMacOSName(10, 15), "Example Linux 3");
  EXPECT_EQ(utils::GetMacOSName(0, 0), "Example Linux 3");
  // Neither the table path with a nonzero major nor the system-name path reads the running
  // version.
  EXPECT_EQ(fake.Calls("Version"), 0);  // no need to look up the running version
}

}  // namespace
