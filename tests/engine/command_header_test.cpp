/*
 * Checks that CommandHeader and AppendCommandHeader write the line index in signed decimal,
 * appended after any text already present. AppendLineHeader must produce the same text for
 * non-negative size_t indices, including values above the 32-bit range.
 */
#include "engine/support/command_header.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(CommandHeader, IsTheLineIndexInDecimalAndAppendsToWhatIsThere) {
  const utils::TextList none;
  const engine::ParameterLists noParameters;
  const struct {
    int index;
    const char* header;
  } cases[] = {{0, "0"},
               {7, "7"},
               {10, "10"},
               {12345, "12345"},
               {INT_MAX, "2147483647"},
               {-1, "-1"},
               {-90, "-90"},
               {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(engine::CommandHeader(none, none, noParameters, c.index), c.header);
    std::string name = "A";
    engine::AppendCommandHeader(name, none, none, noParameters, c.index);
    EXPECT_EQ(name, std::string("A") + c.header);
    // Negative indices are skipped here because casting them to size_t would wrap to huge values.
    if (c.index < 0) continue;
    std::string lineName = "A";
    engine::AppendLineHeader(lineName, static_cast<size_t>(c.index));
    EXPECT_EQ(lineName, name);
  }
  std::string beyondInt;
  // 1 << 32 = 4294967296 exceeds int, so the result shows AppendLineHeader does not narrow its
  // index to int.
  engine::AppendLineHeader(beyondInt, size_t{1} << 32);
  EXPECT_EQ(beyondInt, "4294967296");
}

}  // namespace
