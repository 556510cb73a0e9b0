#include <gtest/gtest.h>

#include "native/download/byte_size_text.h"
#include "native/download/progress_text.h"
#include "native/download/url_text.h"

namespace {

TEST(DownloadTexts, GroupDigits) {
  struct Case {
    std::int64_t value;
    int n;
    const char* text;
  };
  for (const Case& c : {Case{0, 3, "0"}, Case{999, 3, "999"}, Case{1000, 3, "1,000"},
                        Case{1234567, 3, "1,234,567"}, Case{-1234567, 3, "-1,234,567"},
                        Case{-123, 3, "-123"}, Case{123456, 2, "12,34,56"}, Case{1234, 0, "1234"}})
    EXPECT_EQ(native::GroupDigits(c.value, c.n), c.text) << c.value << " by " << c.n;
}

TEST(DownloadTexts, FormatByteSizeUsesTheLargestUnitWithUpToTwoDecimals) {
  constexpr std::int64_t kKiB = 1024;
  constexpr std::int64_t kTiB = kKiB * kKiB * kKiB * kKiB;
  struct Case {
    std::int64_t value;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "0 B"}, Case{1023, "1023 B"}, Case{1024, "1 KB"}, Case{1536, "1.5 KB"},
        Case{1100, "1.07 KB"}, Case{1152, "1.13 KB"}, Case{1029, "1 KB"},
        Case{kKiB * kKiB - 1, "1024 KB"}, Case{kKiB * kKiB * 9 / 4, "2.25 MB"},
        Case{kKiB * kKiB * kKiB * 3, "3GB"}, Case{kTiB, "1 TB"}, Case{kTiB * 1024 - 1, "1024 TB"},
        Case{kTiB * 1024, ""}})
    EXPECT_EQ(native::FormatByteSize(c.value), c.text) << c.value;
}

TEST(DownloadTexts, ProgressPercentAndText) {
  struct Case {
    std::int64_t received, total;
    int lastPercent;
    int percent;
    const char* text;
  };
  for (const Case& c : {
           Case{1234567, 2000000, 0, 62, "1,234,567 bytes received, 62% complete"},
           Case{0, 500, 40, 1, "0 bytes received, 1% complete"},
           Case{500, 500, 0, 100, "500 bytes received, 100% complete"},  // 101 is capped
           Case{600, 500, 0, 100, "600 bytes received, 100% complete"},
           Case{10, 0, 0, 1, "10 bytes received"},  // unknown size: steps on
           Case{20, 0, 99, 100, "20 bytes received"},
           Case{30, 0, 100, 0, "30 bytes received"},  // and cycles back to 0
           Case{std::int64_t{1} << 60, std::int64_t{1} << 61, 0, 51,
                "1,152,921,504,606,846,976 bytes received, 51% complete"},
       }) {
    const native::DownloadProgressStep step =
        native::DownloadProgressFor(c.received, c.total, c.lastPercent);
    EXPECT_EQ(step.percent, c.percent) << c.received << " of " << c.total;
    EXPECT_EQ(step.text, c.text);
  }
}

TEST(DownloadTexts, ShownUrlCarriesNoCredentialsOrQuery) {
  struct Case {
    const char* url;
    const char* shown;
  };
  for (const Case& c : {
           Case{"https://host/a/b.zip", "https://host/a/b.zip"},
           Case{"https://user:secret@host:8443/a.zip?token=x#frag", "https://host:8443/a.zip"},
           Case{"http://user@host", "http://host"},
           Case{"http://u:p@w@host/x@y", "http://host/x@y"},  // only the authority's part goes
           Case{"http://host/path?next=http://u:p@other/", "http://host/path"},
       })
    EXPECT_EQ(native::UrlForDisplay(c.url), c.shown) << c.url;
}

TEST(DownloadTexts, EveryBlankIsEncoded) {
  EXPECT_EQ(native::EncodeBlanks("http://h/a b  c.zip"), "http://h/a%20b%20%20c.zip");
}

}  // namespace
