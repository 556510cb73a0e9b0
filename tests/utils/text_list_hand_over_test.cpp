#include "utils/text_list_hand_over.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

std::string EntryNumber(size_t n) { return std::string(n % 97, 'x') + std::to_string(n); }

// The reader checks every entry while the filler adds more and the list grows again and again
// (under the sanitizers a piece read while its list moves is a use after free or a race).
TEST(TextListHandOver, TheReaderSeesEveryEntryWhileTheListGrows) {
  constexpr size_t kCount = 200'000;
  utils::TextListHandOver handOver;
  size_t read = 0, wrong = 0, pieces = 0;
  std::thread reader([&] {
    while (handOver.ReadMore(read, [&](utils::TextListView list, size_t from, size_t to) {
      ++pieces;
      for (size_t n = from; n < to; ++n) wrong += list[n] != EntryNumber(n);
    })) {
    }
  });
  for (size_t n = 0; n < kCount; ++n) handOver.push_back(EntryNumber(n));
  handOver.End(true);
  reader.join();
  EXPECT_EQ(read, kCount);
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(pieces, 1u);
  EXPECT_TRUE(handOver.Whole());
  const utils::TextList list = handOver.Take();
  ASSERT_EQ(list.size(), kCount);
  EXPECT_EQ(list[kCount - 1], EntryNumber(kCount - 1));
}

// A list ended as incomplete stops the reader once it has read what was handed over; a later
// end changes nothing. An empty list ends at once.
TEST(TextListHandOver, AnEndIsFinal) {
  utils::TextListHandOver handOver;
  handOver.push_back("a");
  handOver.push_back("b");
  handOver.End(false);
  handOver.End(true);
  handOver.push_back("c");
  size_t read = 0;
  std::string seen;
  while (handOver.ReadMore(read, [&](utils::TextListView list, size_t from, size_t to) {
    for (size_t n = from; n < to; ++n) seen += list[n];
  })) {
  }
  EXPECT_EQ(seen, "ab");
  EXPECT_FALSE(handOver.Whole());

  utils::TextListHandOver empty;
  empty.End(true);
  size_t none = 0;
  EXPECT_FALSE(empty.ReadMore(none, [](utils::TextListView, size_t, size_t) { FAIL(); }));
  EXPECT_TRUE(empty.Whole());
  EXPECT_TRUE(empty.Take().empty());
}

}  // namespace
