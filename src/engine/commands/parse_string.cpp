/*
 * Implements "Parse String", which cuts a text into two parts and stores each part in the variable
 * named for it. The cut is made either around a found pattern or at a byte count. RunParseString
 * gathers the fields and ParseText splits and then trims. Split dispatches by mode, either to the
 * search helpers FindFirst, FindLast and AroundMatch or to the count helpers Count and SplitAt.
 * Every invalid case gives two empty parts and raises nothing.
 */
#include "engine/commands/parse_string.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "engine/commands/command_fields.h"
#include "utils/text_case.h"

namespace engine {
namespace {

utils::TextMatch FindFirst(const std::string& text, const std::string& pattern, bool ignoreCase) {
  if (pattern.empty()) return {};
  if (ignoreCase) return utils::FindMatchIgnoreCase(text, pattern);
  // Without ignoring case, a match is exactly as long as the pattern, and find's npos stands for
  // no match.
  return {text.find(pattern), pattern.size()};
}

utils::TextMatch FindLast(const std::string& text, const std::string& pattern, bool ignoreCase) {
  if (pattern.empty()) return {};
  if (ignoreCase) return utils::FindLastMatchIgnoreCase(text, pattern);
  return {text.rfind(pattern), pattern.size()};
}

ParsedParts AroundMatch(const std::string& text, utils::TextMatch match) {
  // The matched bytes belong to neither part: text "a=b" with pattern "=" gives "a" and "b".
  return {text.substr(0, match.position), text.substr(match.position + match.length)};
}

std::optional<std::int64_t> Count(const std::string& pattern) {
  try {
    // Any std::exception from StrictInteger becomes no count, which Split answers with two empty
    // parts.
    return StrictInteger(pattern);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The text split so that the first part holds `length` bytes; a length outside the text puts
// everything into one side.
ParsedParts SplitAt(const std::string& text, std::int64_t length) {
  // A length of 0 or below puts the whole text into the second part: "abc" with -1 gives "" and
  // "abc".
  if (length <= 0) return {"", text};
  const auto size = static_cast<std::int64_t>(text.size());
  // A length at or past the end keeps everything in the first part: "abc" with 5 gives "abc" and
  // "".
  if (length >= size) return {text, ""};
  const auto cut = static_cast<size_t>(length);
  return {text.substr(0, cut), text.substr(cut)};
}

ParsedParts Split(const std::string& text, const std::string& pattern, std::int64_t mode,
                  bool ignoreCase) {
  switch (mode) {
    case 0: {
      const utils::TextMatch match = FindFirst(text, pattern, ignoreCase);
      // Without a match, mode 0 keeps the whole text as the first part, while mode 1 below keeps
      // it as the second.
      return match.found() ? AroundMatch(text, match) : ParsedParts{text, ""};
    }
    case 1: {
      const utils::TextMatch match = FindLast(text, pattern, ignoreCase);
      return match.found() ? AroundMatch(text, match) : ParsedParts{"", text};
    }
    case 2:
    case 3: {
      const std::optional<std::int64_t> count = Count(pattern);
      if (!count) return {};
      // Mode 2 counts from the start: "abcdef" with count 2 gives "ab" and "cdef".
      if (mode == 2) return SplitAt(text, *count);
      const std::int64_t size = static_cast<std::int64_t>(text.size());
      // Counts outside the text are settled first, so the subtraction cannot overflow.
      if (*count <= 0) return {text, ""};
      // A count of at least the text's size puts everything into the second part.
      if (*count >= size) return {"", text};
      // Mode 3 keeps count bytes at the end: "abcdef" with count 2 cuts at 6 - 2 = 4, giving
      // "abcd" and "ef".
      return SplitAt(text, size - *count);
    }
    default:
      return {};
  }
}

std::string Trimmed(const std::string& text) {
  // Every byte up to 32 counts as blank, so control characters are trimmed as well as spaces. The
  // unsigned cast keeps bytes above 127 from ever counting as blank.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

ParsedParts ParseText(const std::string& text, const std::string& pattern, std::int64_t mode,
                      bool trim, bool ignoreCase) {
  ParsedParts parts = Split(text, pattern, mode, ignoreCase);
  // Trimming happens after the split, so blanks on either side of the match are removed from both
  // parts.
  if (trim) parts = {Trimmed(parts.first), Trimmed(parts.second)};
  return parts;
}

void RunParseString(ScriptRun& run) {
  const std::string text = CleanedField(run, 1);
  const std::string pattern = CleanedField(run, 2);
  const std::string firstName = RawField(run, 3);
  const std::string secondName = RawField(run, 4);
  const std::int64_t mode = IntegerField(run, 5);
  const bool trim = TruthField(run, 6);
  const bool ignoreCase = TruthField(run, 7);
  const ParsedParts parts = ParseText(text, pattern, mode, trim, ignoreCase);
  // An empty variable name skips that part, so a script can keep only one side.
  if (!firstName.empty()) WriteResultVariable(firstName, parts.first, "Parse String");
  if (!secondName.empty()) WriteResultVariable(secondName, parts.second, "Parse String");
}

}  // namespace engine
