/*
 * Tests stored password entries: encoding and decoding with the default key or a given one, and
 * errors on damaged entries that do not quote the entry. It also tests lookup of an entry by name
 * in the media password table of the engine globals.
 */
#include "engine/variables/stored_password.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine_globals.h"
#include "utils/errors.h"

namespace {

TEST(StoredPassword, EntriesRoundTripAndHideThePassword) {
  std::string allBytes;
  // Every byte value, including zero and non-ASCII bytes, must survive the round trip.
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  for (const std::string& password :
       {std::string(""), std::string("secret"), std::string("Pässwörd \"✓\" |$#"),
        std::string(40, 'a'), allBytes}) {
    SCOPED_TRACE(password.size());
    const std::string entry = engine::EncodeStoredPassword(password);
    // Each password byte becomes two upper-case hex digits, so "secret" gives 12 characters.
    EXPECT_EQ(entry.size(), 2 * password.size());
    EXPECT_EQ(entry.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(engine::ConvertStoredPassword(entry), password);
  }
  EXPECT_EQ(engine::ConvertStoredPassword("7a2B"),
            engine::ConvertStoredPassword("7A2b"));  // hex digits in any case

  // Repeated characters do not show as repeated digit pairs.
  const std::string same = engine::EncodeStoredPassword("aaaaaaaa");
  // Every later digit pair must differ from the first one.
  for (size_t i = 2; i < same.size(); i += 2) EXPECT_NE(same.substr(i, 2), same.substr(0, 2));
}

TEST(StoredPassword, TheKeyIsASetting) {
  const std::string entry = engine::EncodeStoredPassword("secret", "other key");
  EXPECT_NE(entry, engine::EncodeStoredPassword("secret"));
  EXPECT_EQ(engine::ConvertStoredPassword(entry, "other key"), "secret");
  // Without the same key, the entry does not decode to the original.
  EXPECT_NE(engine::ConvertStoredPassword(entry), "secret");
}

TEST(StoredPassword, ADamagedEntryFailsWithoutQuotingIt) {
  // An odd length, non-hex letters and a blank inside each make an entry damaged.
  for (const std::string entry : {"ABC", "ZZ", "4G", "12 4"}) {
    SCOPED_TRACE(entry);
    try {
      engine::ConvertStoredPassword(entry);
      ADD_FAILURE() << "no error";
    } catch (const utils::RuntimeError& error) {
      EXPECT_EQ(std::string(error.what()).find(entry), std::string::npos);
    }
  }
}

TEST(StoredPassword, LookupComparesNamesOnlyIgnoringCase) {
  engine::ResetGlobals();
  // The table alternates name and entry, and lookup matches only at name positions.
  engine::Globals().database.mediaPasswordTable = {"Block 1", "E1",    "OFFLINE", "E2",
                                                   "E1",      "trap1", "E3"};
  const struct {
    std::string name;
    std::string entry;
  } cases[] = {
      {"block 1", "E1"}, {"BLOCK 1", "E1"}, {"offline", "E2"},
      {"E1", "trap1"},                // a value is passed over; the later name position matches
      {"E2", ""},                     // only ever a value
      {"trap1", ""},     {"E3", ""},  // a last name without an entry
      {"missing", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::LookupStoredPassword(c.name), c.entry) << c.name;
  // Reset again so that the table does not leak into other tests.
  engine::ResetGlobals();
}

}  // namespace
