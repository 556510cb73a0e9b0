/*
 * Checks LinuxSystemInfo's static parsers against fixed texts: kernel release strings, os-release
 * contents, cpuinfo listings and passwd comment fields. Because they take the text directly, their
 * edge cases need no real system files. These include short, malformed or overflowing versions,
 * quoting and escapes, and fallbacks. Only the last test reads the machine the test runs on.
 */
#include "platform/linux_system_info.h"

#include <gtest/gtest.h>

namespace {

using platform::LinuxSystemInfo;

TEST(LinuxSystemInfo, VersionFromKernelRelease) {
  struct Case {
    const char* release;
    int major, minor, patch;
  };
  // A release yields up to three leading dot-separated numbers, and missing parts count as 0.
  // Anything after the third number, or after a non-digit such as '-' or '+', is dropped. A
  // release that does not start with a digit, or whose first number is too large as in the last
  // case, gives 0.0.0.
  const Case cases[] = {{"6.1.0-18-amd64", 6, 1, 0},
                        {"6.18.44-fc-v1607", 6, 18, 44},
                        {"5.15", 5, 15, 0},
                        {"4.19.0+", 4, 19, 0},
                        {"3", 3, 0, 0},
                        {"6.1.2.3", 6, 1, 2},
                        {"", 0, 0, 0},
                        {"rc1-6.1", 0, 0, 0},
                        {"99999999999.1.2", 0, 0, 0}};
  for (const Case& c : cases) {
    const platform::SystemVersion v = LinuxSystemInfo::VersionFromRelease(c.release);
    // Streaming the release into each expectation names the failing case, since the loop alone
    // would report only this line.
    EXPECT_EQ(v.major, c.major) << c.release;
    EXPECT_EQ(v.minor, c.minor) << c.release;
    EXPECT_EQ(v.patch, c.patch) << c.release;
  }
}

TEST(LinuxSystemInfo, NameFromOsRelease) {
  // Only PRETTY_NAME counts, and NAME is ignored even when present. Double quotes allow backslash
  // escapes of quote and dollar, and single quotes and bare values are unwrapped. A commented-out,
  // empty or absent PRETTY_NAME falls back to "Linux".
  EXPECT_EQ(LinuxSystemInfo::NameFromOsRelease("NAME=\"Debian GNU/Linux\"\n"
                                               "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(LinuxSystemInfo::NameFromOsRelease("PRETTY_NAME='Single quoted'\n"), "Single quoted");
  EXPECT_EQ(LinuxSystemInfo::NameFromOsRelease("PRETTY_NAME=\"Say \\\"hi\\\" \\$x\""),
            "Say \"hi\" $x");
  EXPECT_EQ(LinuxSystemInfo::NameFromOsRelease("PRETTY_NAME=Bare"), "Bare");
  EXPECT_EQ(LinuxSystemInfo::NameFromOsRelease("# PRETTY_NAME=\"no\"\nNAME=Arch\n"), "Linux");
  EXPECT_EQ(LinuxSystemInfo::NameFromOsRelease("PRETTY_NAME=\"\"\n"), "Linux");
  EXPECT_EQ(LinuxSystemInfo::NameFromOsRelease(""), "Linux");
}

TEST(LinuxSystemInfo, BrandFromCpuInfo) {
  // The first model name wins and loses its trailing spaces. Without one, Hardware is preferred
  // over the capitalized Processor line, which is used only when nothing else names the CPU. A
  // listing with neither, or an empty model name, gives an empty brand.
  EXPECT_EQ(LinuxSystemInfo::BrandFromCpuInfo("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                              "model name\t: Intel(R) Core(TM) i7 CPU  \n"
                                              "processor\t: 1\nmodel name\t: other\n"),
            "Intel(R) Core(TM) i7 CPU");
  EXPECT_EQ(LinuxSystemInfo::BrandFromCpuInfo("Processor\t: AArch64 Processor rev 4\n"
                                              "processor\t: 0\nHardware\t: BCM2835\n"),
            "BCM2835");
  EXPECT_EQ(LinuxSystemInfo::BrandFromCpuInfo("Processor\t: ARMv7 rev 5 (v7l)\n"),
            "ARMv7 rev 5 (v7l)");
  EXPECT_EQ(LinuxSystemInfo::BrandFromCpuInfo("processor\t: 0\nCPU part\t: 0xd08\n"), "");
  EXPECT_EQ(LinuxSystemInfo::BrandFromCpuInfo("model name\t:\n"), "");
}

TEST(LinuxSystemInfo, FullNameFromGecos) {
  // The full name is the GECOS field up to its first comma; when that part is empty, the login
  // name stands in.
  EXPECT_EQ(LinuxSystemInfo::FullNameFromGecos("Ada Lovelace,Room 1,555,", "ada"), "Ada Lovelace");
  EXPECT_EQ(LinuxSystemInfo::FullNameFromGecos("root", "root"), "root");
  EXPECT_EQ(LinuxSystemInfo::FullNameFromGecos("", "nobody"), "nobody");
  EXPECT_EQ(LinuxSystemInfo::FullNameFromGecos(",,,", "user"), "user");
}

TEST(LinuxSystemInfo, AnswersForThisMachine) {
  LinuxSystemInfo info;
  EXPECT_GE(info.ProcessorCount(), 1);
  EXPECT_GT(info.PhysicalMemoryBytes(), 0u);
  // Only bounds are checked because the real values depend on the host; a second uptime reading
  // must not go backwards.
  const double uptime = info.UptimeSeconds();
  EXPECT_GT(uptime, 0);
  EXPECT_GE(info.UptimeSeconds(), uptime);
  EXPECT_GE(info.Version().major, 3);
  EXPECT_FALSE(info.SystemName().empty());
  EXPECT_FALSE(info.HostName().empty());
  EXPECT_FALSE(info.Architecture().empty());
}

}  // namespace
