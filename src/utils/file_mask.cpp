/*
 * Matches file names against "*" and "?" masks and splits separated lists of names or masks. The
 * name and the mask are both upper-cased and then cut into UTF-8 characters before matching, so
 * letter case does not count and "?" takes a whole multi-byte character.
 */
#include "utils/file_mask.h"

#include "utils/text_case.h"

namespace utils {
namespace {

// The text cut into characters (UTF-8 sequences), so that "?" takes a whole character.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  // An empty text gives no characters, because the loop starts at 1 and does not run.
  size_t start = 0;
  for (size_t i = 1; i <= text.size(); ++i) {
    // A byte of the form 10xxxxxx continues a UTF-8 sequence, and any other byte starts a new
    // character, so the two bytes of "é" become one piece.
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      characters.push_back(text.substr(start, i - start));
      start = i;
    }
  }
  return characters;
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  const std::string upperName = UpperCase(name);
  const std::string upperMask = UpperCase(mask);
  const auto n = Characters(upperName);
  const auto m = Characters(upperMask);
  // Greedy match with one step back to the last "*" on a mismatch.
  size_t i = 0, j = 0, starAt = std::string::npos, resumeAt = 0;
  while (i < n.size()) {
    if (j < m.size() && (m[j] == "?" || (m[j] != "*" && m[j] == n[i]))) {
      ++i, ++j;
    } else if (j < m.size() && m[j] == "*") {
      starAt = j++;
      resumeAt = i;
    } else if (starAt != std::string::npos) {
      // The last "*" takes one more name character and matching restarts after it. For "ABAC"
      // against "*AC", "B" fails twice and moves the resume point to 2, then "AC" matches.
      j = starAt + 1;
      i = ++resumeAt;
    } else {
      return false;
    }
  }
  while (j < m.size() && m[j] == "*") ++j;
  return j == m.size();
}

std::vector<std::string> SplitNonEmpty(const std::string& list, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound of <= size lets a trailing separator be stepped past: "a;;b;" gives "a" and "b".
  while (start <= list.size()) {
    size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> SplitMaskList(const std::string& masks, char separator) {
  std::vector<std::string> parts = SplitNonEmpty(masks, separator);
  // A list made only of separators, such as ";;", also gives "*".
  if (parts.empty()) parts.push_back("*");
  return parts;
}

}  // namespace utils
