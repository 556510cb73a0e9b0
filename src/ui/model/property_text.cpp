/*
 * Converts property values between text and typed form. The parse functions read form-file
 * spellings of integers, booleans and sets. NormalizePropertyText dispatches on PropertyKind to
 * turn any input into the one canonical text that is stored. It throws utils::RuntimeError,
 * quoting the text, when the text does not parse. The line helpers join and split multi-line
 * values.
 */
#include "ui/model/property_text.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "utils/errors.h"
#include "utils/text_case.h"

namespace ui::model {
namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void InvalidInteger(std::string_view text) {
  throw utils::RuntimeError("\"" + std::string(text) + "\" is an invalid integer");
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// With an allowed list, the text is matched ignoring ASCII case and the list's own spelling is
// returned, so "TACENTER" becomes "taCenter"; without one, any dotted identifier is kept as
// written.
std::string NormalizeIdentifier(std::string_view text, const std::vector<std::string>& allowed) {
  if (!allowed.empty()) {
    for (const std::string& name : allowed)
      if (utils::SameTextAsciiLetters(name, text)) return name;
    throw utils::RuntimeError("\"" + std::string(text) + "\" is not a valid value here");
  }
  if (!IsIdentifierText(text))
    throw utils::RuntimeError("\"" + std::string(text) + "\" is not an identifier");
  return std::string(text);
}

// Whitespace and line breaks between the digits are dropped and the digits upper-cased, so "0a 1b"
// becomes "0A1B".
std::string NormalizeBinary(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    int digit = HexDigit(c);
    if (digit < 0) throw utils::RuntimeError("\"" + std::string(text) + "\" is no binary data");
    out += "0123456789ABCDEF"[digit];
  }
  if (out.size() % 2 != 0)
    throw utils::RuntimeError("Binary data with an odd number of hex digits");
  return out;
}

}  // namespace

std::int64_t ParseIntegerText(std::string_view text) {
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  int base = 10;
  if (!rest.empty() && rest.front() == '$') {
    base = 16;
    rest.remove_prefix(1);
  } else if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    base = 16;
    rest.remove_prefix(2);
  }
  if (rest.empty()) InvalidInteger(text);
  // Accumulate as a negative number so that the most negative value fits.
  std::int64_t value = 0;
  const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  for (char c : rest) {
    int digit = HexDigit(c);
    if (digit < 0 || digit >= base) InvalidInteger(text);
    // Checks before multiplying that value*base - digit stays at or above the int64 minimum. In
    // decimal, "9223372036854775808" reaches -922337203685477580 before its last digit 8, which
    // just meets the bound (lowest+8)/10 and lands exactly on the minimum.
    if (value < (lowest + digit) / base) {
      // $hex texts may spell a 64-bit pattern (as $FFFFFFFFFFFFFFFF): take it as two's complement
      if (base == 16 && rest.size() <= 16) {
        // The sign was already stripped from `rest`, so strtoull sees only the digits and the sign
        // is applied to the wrapped value: "-$FFFFFFFFFFFFFFFF" gives 1.
        std::uint64_t bits = std::strtoull(std::string(rest).c_str(), nullptr, 16);
        std::int64_t wrapped = static_cast<std::int64_t>(bits);
        return negative ? -wrapped : wrapped;
      }
      InvalidInteger(text);
    }
    value = value * base - digit;
  }
  if (negative) return value;
  // A positive text one past the int64 maximum, such as "9223372036854775808", accumulates to the
  // minimum and is rejected here, since it has no positive counterpart.
  if (value == lowest) InvalidInteger(text);
  return -value;
}

bool ParseBooleanText(std::string_view text) {
  if (utils::SameTextAsciiLetters(text, "True")) return true;
  if (utils::SameTextAsciiLetters(text, "False")) return false;
  throw utils::RuntimeError("\"" + std::string(text) + "\" is not a valid boolean value");
}

std::string BooleanText(bool value) { return value ? "True" : "False"; }

bool IsIdentifierText(std::string_view text) {
  // Dotted names pass as long as no part is empty: "Font.Name" passes, while ".a", "a." and "a..b"
  // fail.
  if (text.empty() || !IsIdentStart(text.front()) || text.back() == '.') return false;
  char previous = 0;
  for (char c : text) {
    if (c == '.' ? previous == '.' : !IsIdentChar(c)) return false;
    previous = c;
  }
  return true;
}

std::vector<std::string> ParseSetText(std::string_view text) {
  std::string_view inner = TrimBlanks(text);
  if (inner.size() < 2 || inner.front() != '[' || inner.back() != ']')
    throw utils::RuntimeError("\"" + std::string(text) + "\" is not a valid set");
  inner = inner.substr(1, inner.size() - 2);
  std::vector<std::string> members;
  // Blank brackets such as "[ ]" give no members; an empty member, as in "[a,]", is rejected, and
  // a member starting with a digit is not checked further.
  if (TrimBlanks(inner).empty()) return members;
  while (true) {
    size_t comma = inner.find(',');
    std::string_view member = TrimBlanks(inner.substr(0, comma));
    bool number = !member.empty() && member.front() >= '0' && member.front() <= '9';
    if (!number && !IsIdentifierText(member))
      throw utils::RuntimeError("\"" + std::string(text) + "\" is not a valid set");
    members.emplace_back(member);
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  return members;
}

std::string SetText(const std::vector<std::string>& members) {
  std::string out = "[";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out += ',';
    out += members[i];
  }
  return out + "]";
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // A CR LF pair counts as one break, while a lone CR or LF each ends a line, so "a\r\nb\rc"
      // gives three lines.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A last line is kept only if it is not empty, so "a\n" and "a" both give {"a"}, and JoinLines
  // turns that back into "a".
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string NormalizePropertyText(PropertyKind kind, std::string_view text,
                                  const std::vector<std::string>& allowed) {
  switch (kind) {
    case PropertyKind::Text:
    case PropertyKind::Lines:
      return std::string(text);
    case PropertyKind::Integer:
      // Integers are stored in decimal whatever their spelling: "$1F", "0x1F" and "+31" are all
      // stored as "31".
      return std::to_string(ParseIntegerText(text));
    case PropertyKind::Boolean:
      return BooleanText(ParseBooleanText(text));
    case PropertyKind::Identifier:
      return NormalizeIdentifier(text, allowed);
    case PropertyKind::Set:
      return SetText(ParseSetText(text));
    case PropertyKind::Float: {
      std::string copy(text);
      char* end = nullptr;
      errno = 0;
      std::strtod(copy.c_str(), &end);
      if (copy.empty() || end != copy.c_str() + copy.size() || errno == ERANGE)
        throw utils::RuntimeError("\"" + copy + "\" is an invalid floating point value");
      return copy;
    }
    case PropertyKind::Color:
      // A colour starting with a letter or underscore is taken as a name and kept as written;
      // anything else must be an integer and is stored in decimal, so "$0000FF" becomes "255".
      if (!text.empty() && IsIdentStart(text.front())) return NormalizeIdentifier(text, {});
      return std::to_string(ParseIntegerText(text));
    case PropertyKind::Binary:
      return NormalizeBinary(text);
    case PropertyKind::Reference:
    case PropertyKind::Event:
      // An empty reference or event stays empty instead of failing the identifier check.
      if (text.empty()) return {};
      return NormalizeIdentifier(text, {});
  }
  return std::string(text);
}

}  // namespace ui::model
