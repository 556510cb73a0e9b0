#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one place that decides letter case: upper-casing and case-insensitive comparison and
// search. Everything else in the runtime calls these instead of toupper.
//
// Texts are UTF-8. Case is mapped per code point with the simple (one-to-one) Unicode mapping,
// so "ß" stays "ß" and Turkish dotless "ı" upper-cases to "I". Two texts are equal ignoring case
// when their upper-cased forms are equal. Bytes that are not valid UTF-8 are kept as they are and
// only ever equal themselves. Positions and lengths are bytes of the text that was searched;
// since a case form may be longer or shorter in bytes, a match may differ in length from the
// needle.
namespace utils {

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

bool SameText(std::string_view a, std::string_view b);  // equal ignoring letter case

// Equal ignoring the case of the letters A to Z only; every other byte must match exactly.
bool SameTextAsciiLetters(std::string_view a, std::string_view b);

// For hashed look-ups by upper-cased keys without building the key: an ASCII text upper-cases
// byte by byte, so it can be hashed (HashUpperCase) and compared (SameTextAsciiLetters) in place.
// Any other text is upper-cased with UpperCase first.
bool IsAsciiText(std::string_view text);

// A hash of UpperCase(text) for an ASCII text or one that is upper case already.
size_t HashUpperCase(std::string_view text);
// HashUpperCase of an ASCII text; nothing for any other text (one pass over the bytes).
std::optional<size_t> HashOfAsciiUpperCase(std::string_view text);

// 0-based byte position of the first occurrence of needle at or after start, ignoring case;
// std::string::npos when there is none.
size_t FindIgnoreCase(std::string_view text, std::string_view needle, size_t start = 0);

// A stretch of a searched text: byte position and byte length; position npos when none.
struct TextMatch {
  size_t position = std::string::npos;
  size_t length = 0;
  bool found() const { return position != std::string::npos; }
};

// The first occurrence of needle beginning at or after start, ignoring case.
TextMatch FindMatchIgnoreCase(std::string_view text, std::string_view needle, size_t start = 0);

// The last occurrence of needle beginning at or before lastStart (npos: anywhere), ignoring case.
TextMatch FindLastMatchIgnoreCase(std::string_view text, std::string_view needle,
                                  size_t lastStart = std::string::npos);

// Byte length of the end of text that equals suffix ignoring case; npos when text does not end
// with it.
size_t SuffixLengthIgnoreCase(std::string_view text, std::string_view suffix);

bool ContainsIgnoreCase(std::string_view text, std::string_view needle);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);

// Every occurrence of from (ignoring case) replaced by to, scanning left to right.
std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from, std::string_view to);

// Every occurrence of from (exact case) replaced by to, scanning left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The same two, but nothing as soon as the result would be longer than maxLength bytes: the
// work stays in proportion to the bound however often from occurs.
std::optional<std::string> ReplaceAllIgnoreCaseWithin(std::string_view text, std::string_view from,
                                                      std::string_view to, size_t maxLength);
std::optional<std::string> ReplaceAllWithin(std::string_view text, std::string_view from,
                                            std::string_view to, size_t maxLength);

}  // namespace utils
