/*
 * Checks GetOSDetails, which gathers facts about the running system once into a process-wide cache
 * and copies them into an OSDetails. It also checks the helpers around it: GetMacOSName,
 * OSVersionAtLeast, GetLongBit with its parser ParseLongBit, and OSSummaryText. Most tests run
 * against FakeSystemInfo, whose call counts show which facts were looked up and how often; one
 * test reads the real machine. The cache outlives a test, so each fixture clears it before and
 * after.
 */
#include "utils/os_details.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "platform/fake_system_info.h"
#include "support/scoped_env.h"
#include "utils/macos_names.h"

namespace {

using platform::FakeSystemInfo;

// Every test starts and ends with an empty cache, so no test sees another's facts.
class OSDetailsTest : public ::testing::Test {
 protected:
  void SetUp() override { utils::ResetOSDetailsCacheForTesting(); }
  void TearDown() override { utils::ResetOSDetailsCacheForTesting(); }
};

// The fake is declared before the scope object, so it is built first and destroyed last, and the
// scope never outlives what it installed.
class FakeOSDetailsTest : public OSDetailsTest {
 protected:
  FakeSystemInfo fake;
  platform::ScopedSystemInfo installed{fake};
};

TEST_F(FakeOSDetailsTest, FactsAreGatheredOnceAndOnlyTheUptimeIsRefreshed) {
  utils::OSDetails first;
  utils::OSDetails second;
  utils::GetOSDetails(first);
  fake.version = {13, 0, 0};  // would show if the second call gathered again
  fake.hostName = "changed";
  utils::GetOSDetails(second);

  // Each of these facts is read once, on the first call; the second call copies it from the cache.
  for (const char* fact : {"ProcessorCount", "PhysicalMemoryBytes", "VersionText", "Version",
                           "HostName", "UserName", "FullUserName", "CPUBrand", "Architecture"}) {
    EXPECT_EQ(fake.Calls(fact), 1) << fact;
  }
  // Uptime is the only fact read again on every call, so it grows between the two calls.
  EXPECT_EQ(fake.Calls("UptimeSeconds"), 2);
  EXPECT_GT(second.uptime, first.uptime);
  // The second call still shows the fake's first values, 12 and "testhost", although the fake was
  // changed before it.
  EXPECT_EQ(second.majorVersion, 12);
  EXPECT_EQ(second.hostName, "testhost");
  second.uptime = first.uptime;
  EXPECT_EQ(second.osName, first.osName);
  EXPECT_EQ(second.longBit, first.longBit);
  EXPECT_TRUE(second.filled);
}

TEST_F(FakeOSDetailsTest, FieldsComeFromTheSystemWithTheirFallbacks) {
  // 3 << 29 bytes is 1610612736, and dividing by 2^30 gives 1.5, so physicalMemoryGB counts binary
  // gigabytes.
  fake.physicalMemoryBytes = 3ULL << 29;  // 1.5 GiB
  fake.version = {10, 14, 6};
  fake.cpuBrand = "";
  fake.architecture = "";
  utils::OSDetails details;
  utils::GetOSDetails(details);

  EXPECT_EQ(details.processorCount, 4);
  EXPECT_DOUBLE_EQ(details.physicalMemoryGB, 1.5);
  // versionText is a separate fact taken from the fake and is not built from version. osName comes
  // from 10.14 through the tables.
  EXPECT_EQ(details.versionText, "Test OS 12.0.0");
  EXPECT_EQ(details.patchVersion, 6);
  EXPECT_EQ(details.osName, "macOS Mojave");
  EXPECT_EQ(details.userName, "tester");
  EXPECT_EQ(details.fullUserName, "Test User");
  EXPECT_EQ(details.widgetSetName, "QT6 widgetset");
  // An empty brand or architecture is replaced by a fixed "Unknown" text.
  EXPECT_EQ(details.cpuBrand, "Unknown CPU");
  EXPECT_EQ(details.architecture, "Unknown Architecture");
}

TEST_F(FakeOSDetailsTest, TheSystemsOwnNameWinsOverTheTables) {
  fake.systemName = "Debian GNU/Linux 12 (bookworm)";
  utils::OSDetails details;
  utils::GetOSDetails(details);
  // The system's own name beats the tables, both in GetOSDetails and in GetMacOSName.
  EXPECT_EQ(details.osName, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(utils::GetMacOSName(10, 15), "Debian GNU/Linux 12 (bookworm)");
}

TEST_F(FakeOSDetailsTest, VersionZeroEndsInTheNumericNameWithoutEndlessLookups) {
  fake.version = {0, 0, 0};
  // A major of 0 asks for the running version, which fills the cache. That version is 0.0 here, so
  // the table fallback gives "macOS 0.0", and the minor 7 passed in plays no part.
  EXPECT_EQ(utils::GetMacOSName(0, 7), "macOS 0.0");  // fills the cache on the way
  EXPECT_EQ(fake.Calls("Version"), 1);
  utils::OSDetails details;
  utils::GetOSDetails(details);
  EXPECT_EQ(details.osName, "macOS 0.0");
  EXPECT_EQ(utils::GetMacOSName(0, 0), "macOS 0.0");
  // Later calls with major 0 reuse the cached version instead of asking again, even though its
  // major is 0 as well.
  EXPECT_EQ(fake.Calls("Version"), 1);
}

TEST_F(FakeOSDetailsTest, MajorZeroNamesTheRunningVersion) {
  fake.version = {12, 0, 1};
  // Major 0 is replaced by the running 12.0.1, so the name is Monterey; the minor 5 passed in is
  // not used.
  EXPECT_EQ(utils::GetMacOSName(0, 5), "macOS Monterey");
}

TEST_F(FakeOSDetailsTest, VersionComparisonTakesMajorThenMinorThenPatch) {
  fake.version = {12, 3, 1};
  struct Case {
    int major, minor, patch;
    bool atLeast;
  };
  // Compared against 12.3.1 in the order major, minor, patch. A lower major passes whatever its
  // minor (11.99.99), a higher one fails (13.0.0), and 0.0.0 is reached.
  const Case cases[] = {{12, 3, 1, true},  {12, 3, 0, true},   {12, 3, 2, false}, {12, 2, 9, true},
                        {12, 4, 0, false}, {11, 99, 99, true}, {13, 0, 0, false}, {0, 0, 0, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(utils::OSVersionAtLeast(c.major, c.minor, c.patch), c.atLeast)
        << c.major << "." << c.minor << "." << c.patch;
  }
}

TEST_F(FakeOSDetailsTest, WordSizeComesFromTheCacheOnceItIsFilled) {
  utils::OSDetails details;
  {
    testing_support::ScopedEnv noPath("PATH", "/nonexistent");
    // Before the cache is filled, GetLongBit asks getconf through PATH and answers -1 when that
    // fails.
    EXPECT_EQ(utils::GetLongBit(), -1);  // getconf cannot be found
  }
  // The cache is filled here while PATH is still the real one.
  utils::GetOSDetails(details);
  ASSERT_EQ(details.longBit, static_cast<int>(sizeof(long) * 8));
  testing_support::ScopedEnv noPath("PATH", "/nonexistent");
  // Once the cache is filled, the word size comes from it, so the broken PATH no longer matters.
  EXPECT_EQ(utils::GetLongBit(), details.longBit);
}

// Accepts plain decimal digits with blanks and line ends around them. Signs, hex, inner spaces,
// trailing words, empty text and a number too large for an int all give -1.
TEST(ParseLongBit, ReadsOnlyAWholeTrimmedInteger) {
  struct Case {
    const char* output;
    int expected;
  };
  const Case cases[] = {{"64\n", 64}, {" \t32 \r\n", 32},  {"64", 64},      {"", -1},
                        {"\n", -1},   {"abc", -1},         {"64 bits", -1}, {"6 4", -1},
                        {"0x40", -1}, {"99999999999", -1}, {"-1", -1},      {"+64", -1}};
  for (const Case& c : cases) EXPECT_EQ(utils::ParseLongBit(c.output), c.expected) << c.output;
}

// Without the fake, the facts come from this Linux machine and are compared with uname wherever
// the test can know them.
TEST_F(OSDetailsTest, RealFactsOfThisMachineAreSane) {
  utsname names{};
  ASSERT_EQ(::uname(&names), 0);
  EXPECT_EQ(utils::GetArchitectureName(), names.machine);
  const std::string brand = utils::GetCPUBrand();
  EXPECT_FALSE(brand.empty());
  EXPECT_EQ(brand.find('\n'), std::string::npos);
  EXPECT_NE(brand.front(), ' ');
  EXPECT_NE(brand.back(), ' ');
  EXPECT_EQ(utils::GetLongBit(), static_cast<int>(sizeof(long) * 8));

  utils::OSDetails details;
  utils::GetOSDetails(details);
  EXPECT_GE(details.processorCount, 1);
  EXPECT_GT(details.physicalMemoryGB, 0.01);
  EXPECT_GT(details.uptime, 0);
  // versionText starts with "Linux " followed by the kernel release from uname.
  EXPECT_EQ(details.versionText.rfind(std::string("Linux ") + names.release, 0), 0u);
  EXPECT_GE(details.majorVersion, 3);
  EXPECT_FALSE(details.osName.empty());
  EXPECT_FALSE(details.hostName.empty());
  EXPECT_FALSE(details.userName.empty());
  EXPECT_FALSE(details.fullUserName.empty());
  EXPECT_EQ(details.cpuBrand, brand);

  utils::OSDetails later;
  utils::GetOSDetails(later);
  EXPECT_GE(later.uptime, details.uptime);
}

TEST(OSSummaryText, JoinsTheChosenFacts) {
  utils::OSDetails details;
  details.osName = "Sys";
  details.versionText = "Sys 1.2";
  details.architecture = "arch";
  details.cpuBrand = "Brand";
  details.processorCount = 8;
  details.physicalMemoryGB = 15.55;
  details.widgetSetName = "QT6 widgetset";
  // The chosen facts are joined with ", ", or with "\n" when the flag is true. Memory is shown
  // with one decimal, so 15.55 becomes "15.6 GB". Host and user names are left out.
  EXPECT_EQ(utils::OSSummaryText(details, false),
            "Sys, Sys 1.2, arch, Brand, 8 processors, 15.6 GB, QT6 widgetset");
  EXPECT_EQ(utils::OSSummaryText(details, true),
            "Sys\nSys 1.2\narch\nBrand\n8 processors\n15.6 GB\nQT6 widgetset");
}

}  // namespace
