#include "utils/byte_find.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The search tests eight bytes at a time for the first stretch: the first match must win over
// one later in the same eight, over bytes one above or below the one looked for (where a borrow
// could flag a byte that does not match) and over bytes with the high bit set.
TEST(FindByte, FindsTheFirstMatchAtEveryPlaceAndNothingPastTheEnd) {
  const std::string fillers[] = {std::string(80, 'a'),    std::string(80, '\x0B'),
                                 std::string(80, '\x09'), std::string(80, '\xFF'),
                                 std::string(80, '\x80'), std::string(80, '\0')};
  for (const std::string& filler : fillers) {
    for (size_t length = 0; length <= 70; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        std::string text = filler.substr(0, length) + "\n\n";  // a match just past the end
        if (at < length) text[at] = '\n';
        if (at + 3 < length) text[at + 3] = '\n';  // a later match in the same eight
        const char* found = utils::FindByte(text.data(), text.data() + length, '\n');
        ASSERT_EQ(found - text.data(), static_cast<std::ptrdiff_t>(at))
            << "filler " << int(static_cast<unsigned char>(filler[0])) << ", length " << length;
      }
    }
  }
}

TEST(FindByte, FindsBytesWithTheHighBitSet) {
  const std::string text = "abc\x7F\x80\xFE\xFFxyz";
  EXPECT_EQ(utils::FindByte(text.data(), text.data() + text.size(), '\xFF') - text.data(), 6);
  EXPECT_EQ(utils::FindByte(text.data(), text.data() + text.size(), '\x80') - text.data(), 4);
  EXPECT_EQ(utils::FindByte(text.data(), text.data() + text.size(), '\0') - text.data(),
            static_cast<std::ptrdiff_t>(text.size()));
}

}  // namespace
