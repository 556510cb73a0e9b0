/*
 * Media passwords are stored as hex text. EncodeStoredPassword XORs each byte with a mask that
 * depends on its position and the key, then writes two upper-case hex digits per byte.
 * ConvertStoredPassword reverses this and throws on a damaged entry. LookupStoredPassword finds an
 * entry by name in the database's name/value table. XOR undoes itself, so both directions must be
 * given the same key.
 */
#include "engine/variables/stored_password.h"

#include "engine/engine_globals.h"
#include "utils/errors.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// The mask of byte i: a key byte taken in turn, varied by the position so that repeated
// characters do not give repeated digit pairs.
unsigned char MaskAt(size_t i, std::string_view key) {
  // Key bytes repeat in turn: with a 3-byte key, byte 4 uses key[1].
  const unsigned char keyByte = key.empty() ? 0 : static_cast<unsigned char>(key[i % key.size()]);
  // The position term is 41 for i = 0 and (73 + 41) & 0xFF = 114 for i = 1, and it repeats every
  // 256 bytes.
  return static_cast<unsigned char>(keyByte ^ ((i * 73 + 41) & 0xFF));
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string LookupStoredPassword(std::string_view name) {
  const auto& table = Globals().database.mediaPasswordTable;
  // Names stand at even positions with their values after them, compared ignoring case. The first
  // match wins, a trailing name without a value is skipped, and an unknown name gives an empty
  // string.
  for (size_t i = 0; i + 1 < table.size(); i += 2)
    if (utils::SameText(table[i], name)) return table[i + 1];
  return {};
}

std::string ConvertStoredPassword(std::string_view entry, std::string_view key) {
  // An odd length cannot be made of whole digit pairs.
  if (entry.size() % 2 != 0) throw utils::RuntimeError("The stored media password is damaged.");
  std::string password;
  password.reserve(entry.size() / 2);
  for (size_t i = 0; i < entry.size() / 2; ++i) {
    const int high = HexDigitValue(entry[2 * i]);
    const int low = HexDigitValue(entry[2 * i + 1]);
    if (high < 0 || low < 0) throw utils::RuntimeError("The stored media password is damaged.");
    // Digits of either case are accepted: "4a" and "4A" both give 0x4A before the mask is removed.
    password += static_cast<char>(static_cast<unsigned char>(high * 16 + low) ^ MaskAt(i, key));
  }
  return password;
}

std::string EncodeStoredPassword(std::string_view password, std::string_view key) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string entry;
  entry.reserve(password.size() * 2);
  for (size_t i = 0; i < password.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(password[i]) ^ MaskAt(i, key);
    // The high nibble is written first, matching the decoder, which reads entry[2i] as the high
    // digit.
    entry += kDigits[byte >> 4];
    entry += kDigits[byte & 0x0F];
  }
  return entry;
}

}  // namespace engine
