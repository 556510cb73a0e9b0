#include "utils/text_case.h"

#include <unicode/uchar.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/system_library.h"
#include "utils/errors.h"

namespace utils {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename Word>
Word LoadWord(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

bool IsAscii(std::string_view text) {
  // A word at a time, the last one overlapping the one before: names and values are checked on
  // almost every script line.
  const char* at = text.data();
  const size_t size = text.size();
  std::uint64_t bits = 0;
  if (size >= 8) {
    for (size_t i = 0; i + 8 <= size; i += 8) bits |= LoadWord<std::uint64_t>(at + i);
    bits |= LoadWord<std::uint64_t>(at + size - 8);
  } else if (size >= 4) {
    bits = LoadWord<std::uint32_t>(at) | LoadWord<std::uint32_t>(at + size - 4);
  } else if (size > 0) {
    bits = static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[size / 2]) |
           static_cast<unsigned char>(at[size - 1]);
  }
  return (bits & 0x8080808080808080ull) == 0;
}

// A byte that is not part of valid UTF-8 stands for itself: it gets a value above the Unicode
// range, so it is never case-mapped and only equals the same bad byte.
constexpr char32_t kBadByteBase = 0x110000;

struct Unit {
  char32_t value;
  size_t length;  // bytes
};

Unit DecodeAt(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const Unit bad{kBadByteBase + lead, 1};
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return bad;
  }
  if (length > text.size() - pos) return bad;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[pos + k]);
    if ((next & 0xC0) != 0x80) return bad;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return bad;
  return {value, length};
}

void Encode(char32_t value, std::string& out) {
  if (value >= kBadByteBase) {
    out.push_back(static_cast<char>(value - kBadByteBase));
  } else if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
}

// ICU's functions carry its major version in their names (u_toupper_72), as does its soname.
struct CaseMapping {
  decltype(&u_toupper) upper;
  decltype(&u_tolower) lower;
};

CaseMapping LoadCaseMapping() {
  try {
    const platform::SystemLibrary library("The Unicode library",
                                          "libicuuc.so." ZELT_SYMBOL_TEXT(U_ICU_VERSION_MAJOR_NUM));
    CaseMapping mapping{};
    library.Resolve(ZELT_SYMBOL_TEXT(u_toupper), mapping.upper);
    library.Resolve(ZELT_SYMBOL_TEXT(u_tolower), mapping.lower);
    return mapping;
  } catch (const platform::SystemLibraryError& e) {
    throw RuntimeError(e.what());
  }
}

const CaseMapping& Icu() { return platform::LoadedOnce<CaseMapping, LoadCaseMapping>(); }

char32_t UpperUnit(char32_t value) {
  if (value < 0x80) return static_cast<unsigned char>(UpperAscii(static_cast<char>(value)));
  if (value >= kBadByteBase) return value;
  return static_cast<char32_t>(Icu().upper(static_cast<UChar32>(value)));
}

char32_t LowerUnit(char32_t value) {
  if (value < 0x80) return static_cast<unsigned char>(LowerAscii(static_cast<char>(value)));
  if (value >= kBadByteBase) return value;
  return static_cast<char32_t>(Icu().lower(static_cast<UChar32>(value)));
}

template <typename MapUnit>
std::string MapCase(std::string_view text, char (*mapAscii)(char), MapUnit mapUnit) {
  std::string out;
  if (IsAscii(text)) {
    out.assign(text);
    std::transform(out.begin(), out.end(), out.begin(), mapAscii);
    return out;
  }
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const Unit unit = DecodeAt(text, pos);
    Encode(mapUnit(unit.value), out);
    pos += unit.length;
  }
  return out;
}

bool SameAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

// The needle as upper-cased units. An ASCII needle (the common case) is read in place.
class UpperNeedle {
 public:
  explicit UpperNeedle(std::string_view needle) : ascii_(IsAscii(needle)), text_(needle) {
    if (ascii_) return;
    for (size_t pos = 0; pos < needle.size();) {
      const Unit unit = DecodeAt(needle, pos);
      units_.push_back(UpperUnit(unit.value));
      pos += unit.length;
    }
  }
  size_t size() const { return ascii_ ? text_.size() : units_.size(); }
  char32_t operator[](size_t i) const {
    return ascii_ ? static_cast<unsigned char>(UpperAscii(text_[i])) : units_[i];
  }

 private:
  bool ascii_;
  std::string_view text_;
  std::u32string units_;
};

// Byte length of the stretch of text beginning at pos that equals the needle ignoring case;
// npos when it does not.
size_t MatchLengthAt(std::string_view text, size_t pos, const UpperNeedle& needle) {
  size_t at = pos;
  for (size_t i = 0; i < needle.size(); ++i) {
    if (at >= text.size()) return std::string::npos;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {  // most text: compared where it stands
      if (static_cast<unsigned char>(UpperAscii(static_cast<char>(byte))) != needle[i])
        return std::string::npos;
      ++at;
      continue;
    }
    const Unit unit = DecodeAt(text, at);
    if (UpperUnit(unit.value) != needle[i]) return std::string::npos;
    at += unit.length;
  }
  return at - pos;
}

// Calls visit(position, matchLength) for every match beginning in [from, to], in order, until
// visit answers false. Candidates are the unit boundaries counted from `from`.
template <typename Visit>
void ForEachMatch(std::string_view text, std::string_view needle, size_t from, size_t to,
                  Visit visit) {
  const UpperNeedle upperNeedle(needle);
  // A needle that begins with an ASCII byte other than a letter matches only where that byte
  // stands: no other character upper-cases to it and no multi-byte character holds it. The
  // search jumps from one such byte to the next ("#NAME#" and "$NAME$" searches).
  const auto lead = needle.empty() ? 0x80 : static_cast<unsigned char>(needle[0]);
  if (lead < 0x80 && UpperAscii(static_cast<char>(lead)) == LowerAscii(static_cast<char>(lead))) {
    for (size_t pos = text.find(needle[0], from); pos != std::string_view::npos && pos <= to;
         pos = text.find(needle[0], pos + 1)) {
      const size_t length = MatchLengthAt(text, pos, upperNeedle);
      if (length != std::string::npos && !visit(pos, length)) return;
    }
    return;
  }
  for (size_t pos = from; pos <= to && pos < text.size(); pos += DecodeAt(text, pos).length) {
    const size_t length = MatchLengthAt(text, pos, upperNeedle);
    if (length != std::string::npos && !visit(pos, length)) return;
  }
}

}  // namespace

std::string UpperCase(std::string_view text) { return MapCase(text, UpperAscii, UpperUnit); }

std::string LowerCase(std::string_view text) { return MapCase(text, LowerAscii, LowerUnit); }

bool IsAsciiText(std::string_view text) { return IsAscii(text); }

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes below 0x80 with their letters a to z upper-cased at once: a byte at or above 'a'
// gets its high bit from adding 0x1f, one above 'z' from adding 0x05, and no sum carries into
// the next byte.
std::uint64_t UpperAsciiWord(std::uint64_t word) {
  const std::uint64_t atLeastA = word + 0x1f1f1f1f1f1f1f1full;
  const std::uint64_t pastZ = word + 0x0505050505050505ull;
  return word - (((atLeastA ^ pastZ) & kHighBits) >> 2);
}

std::uint64_t UpperAsciiBytes(std::uint64_t word) {
  if ((word & kHighBits) == 0) return UpperAsciiWord(word);
  char bytes[8];
  std::memcpy(bytes, &word, 8);
  for (char& c : bytes) c = UpperAscii(c);
  std::memcpy(&word, bytes, 8);
  return word;
}

// Eight bytes at a time, one multiplication each: a byte-wise hash waits for a multiplication
// per byte, and the parameter index hashes every field of a script.
class WordHash {
 public:
  explicit WordHash(size_t length) : hash_(0x9e3779b97f4a7c15ull ^ length) {}
  void Add(std::uint64_t word) {
    hash_ = (hash_ ^ word) * 0xff51afd7ed558ccdull;
    hash_ ^= hash_ >> 32;
  }
  size_t Value() const {
    std::uint64_t h = hash_;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
  }

 private:
  std::uint64_t hash_;
};

// The bytes of text from at on, at most eight, as one word; zeros after the last byte. A short
// rest is read with two loads that may overlap (the bytes they share land in the same place).
std::uint64_t WordAt(std::string_view text, size_t at) {
  const char* bytes = text.data() + at;
  const size_t count = text.size() - at;
  if (count >= 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);  // a fixed size: one load
    return word;
  }
  const auto byte = [bytes](size_t i) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]));
  };
  if (count >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&high, bytes + count - 4, 4);
    return low | (static_cast<std::uint64_t>(high) << (8 * (count - 4)));
  }
  return byte(0) | (byte(count / 2) << (8 * (count / 2))) | (byte(count - 1) << (8 * (count - 1)));
}

// The hash of the upper-cased bytes; with asciiOnly nothing when a byte is not ASCII. A zero
// byte at the end is told from the padding by the length.
template <bool asciiOnly>
std::optional<size_t> HashUpperCaseBytes(std::string_view text) {
  WordHash hash(text.size());
  for (size_t at = 0; at < text.size(); at += 8) {
    const std::uint64_t word = WordAt(text, at);
    if constexpr (asciiOnly) {
      if ((word & kHighBits) != 0) return std::nullopt;
      hash.Add(UpperAsciiWord(word));
    } else {
      hash.Add(UpperAsciiBytes(word));
    }
  }
  return hash.Value();
}

}  // namespace

size_t HashUpperCase(std::string_view text) { return *HashUpperCaseBytes<false>(text); }

std::optional<size_t> HashOfAsciiUpperCase(std::string_view text) {
  return HashUpperCaseBytes<true>(text);
}

bool SameText(std::string_view a, std::string_view b) {
  // Most texts compared equal are the same bytes (an index finding a repeated field or name).
  if (a == b) return true;
  if (IsAscii(a) && IsAscii(b)) return SameAscii(a, b);
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const Unit x = DecodeAt(a, i);
    const Unit y = DecodeAt(b, j);
    if (UpperUnit(x.value) != UpperUnit(y.value)) return false;
    i += x.length;
    j += y.length;
  }
  return i == a.size() && j == b.size();
}

TextMatch FindMatchIgnoreCase(std::string_view text, std::string_view needle, size_t start) {
  if (start > text.size()) return {};
  if (needle.empty()) return {start, 0};
  TextMatch found;
  ForEachMatch(text, needle, start, text.size(), [&](size_t pos, size_t length) {
    found = {pos, length};
    return false;
  });
  return found;
}

TextMatch FindLastMatchIgnoreCase(std::string_view text, std::string_view needle,
                                  size_t lastStart) {
  lastStart = std::min(lastStart, text.size());
  if (needle.empty()) return {lastStart, 0};
  TextMatch found;
  ForEachMatch(text, needle, 0, lastStart, [&](size_t pos, size_t length) {
    found = {pos, length};
    return true;
  });
  return found;
}

bool SameTextAsciiLetters(std::string_view a, std::string_view b) { return SameAscii(a, b); }

size_t FindIgnoreCase(std::string_view text, std::string_view needle, size_t start) {
  return FindMatchIgnoreCase(text, needle, start).position;
}

size_t SuffixLengthIgnoreCase(std::string_view text, std::string_view suffix) {
  if (IsAscii(text) && IsAscii(suffix)) {
    return text.size() >= suffix.size() &&
                   SameAscii(text.substr(text.size() - suffix.size()), suffix)
               ? suffix.size()
               : std::string::npos;
  }
  size_t result = std::string::npos;
  ForEachMatch(text, suffix, 0, text.size(), [&](size_t pos, size_t length) {
    if (pos + length != text.size()) return true;
    result = length;
    return false;
  });
  if (result == std::string::npos && suffix.empty()) result = 0;
  return result;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view needle) {
  return FindIgnoreCase(text, needle) != std::string::npos;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (IsAscii(text) && IsAscii(prefix)) {
    return text.size() >= prefix.size() && SameAscii(text.substr(0, prefix.size()), prefix);
  }
  return MatchLengthAt(text, 0, UpperNeedle(prefix)) != std::string::npos;
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  return SuffixLengthIgnoreCase(text, suffix) != std::string::npos;
}

namespace {

// Stops with nothing as soon as the result grows past maxLength (what is built so far is the
// start of the result, so it never shrinks again).
template <typename Find>
std::optional<std::string> ReplaceWith(std::string_view text, std::string_view from,
                                       std::string_view to, Find find,
                                       size_t maxLength = std::string::npos) {
  if (from.empty())
    return text.size() > maxLength ? std::nullopt : std::optional(std::string(text));
  std::string out;
  size_t pos = 0;
  for (TextMatch hit = find(text, from, pos); hit.found(); hit = find(text, from, pos)) {
    out.append(text.substr(pos, hit.position - pos));
    out.append(to);
    pos = hit.position + hit.length;
    if (out.size() > maxLength) return std::nullopt;
  }
  out.append(text.substr(pos));
  if (out.size() > maxLength) return std::nullopt;
  return out;
}

TextMatch FindExact(std::string_view text, std::string_view needle, size_t start) {
  return TextMatch{text.find(needle, start), needle.size()};
}

}  // namespace

std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view from,
                                 std::string_view to) {
  return *ReplaceWith(text, from, to, FindMatchIgnoreCase);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  return *ReplaceWith(text, from, to, FindExact);
}

std::optional<std::string> ReplaceAllIgnoreCaseWithin(std::string_view text, std::string_view from,
                                                      std::string_view to, size_t maxLength) {
  return ReplaceWith(text, from, to, FindMatchIgnoreCase, maxLength);
}

std::optional<std::string> ReplaceAllWithin(std::string_view text, std::string_view from,
                                            std::string_view to, size_t maxLength) {
  return ReplaceWith(text, from, to, FindExact, maxLength);
}

}  // namespace utils
