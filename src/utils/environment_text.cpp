/*
 * Expands environment references by reading the process environment into name/value entries and
 * then rewriting the text once per entry. When a "$" form can occur, the entries are first sorted
 * and reversed, so that a name is tried before any shorter name that begins it. Each loop stops as
 * soon as the result holds no marker character, so a plain text costs nothing beyond one search.
 */
#include "utils/environment_text.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "utils/text_case.h"

namespace utils {
namespace {

struct EnvEntry {
  std::string name;
  std::string value;
  std::string sortKey;  // the name upper-cased
};

// The process environment in its own order; entries of one character or starting with "=" are
// not variables.
std::vector<EnvEntry> EnvironmentEntries() {
  std::vector<EnvEntry> entries;
  // environ may itself be null, so both the array and each entry are checked.
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text(*entry);
    if (text.size() <= 1 || text.front() == '=') continue;
    const size_t eq = text.find('=');
    if (eq == std::string::npos) continue;
    // The split is at the first "=": "A=b=c" gives the name "A" and the value "b=c".
    entries.push_back({text.substr(0, eq), text.substr(eq + 1), UpperCase(text.substr(0, eq))});
  }
  return entries;
}

// Sorted ascending by name ignoring case and then reversed, so that a longer name always comes
// before a shorter one that begins it.
void OrderLongerNamesFirst(std::vector<EnvEntry>& entries) {
  // Upper-cased keys put "HOME" before "HOMEBREW_PREFIX"; the reverse then tries HOMEBREW_PREFIX
  // first, so "$HOMEBREW_PREFIX" is not taken as "$HOME" followed by "BREW_PREFIX".
  std::stable_sort(entries.begin(), entries.end(),
                   [](const EnvEntry& a, const EnvEntry& b) { return a.sortKey < b.sortKey; });
  std::reverse(entries.begin(), entries.end());
}

bool HasMarker(const std::string& text) {
  return text.find('%') != std::string::npos || text.find('$') != std::string::npos;
}

std::string ReplaceDollar(const std::string& text, const EnvEntry& entry, bool ignoreCase) {
  const std::string reference = "$" + entry.name;
  return ignoreCase ? ReplaceAllIgnoreCase(text, reference, entry.value)
                    : ReplaceAll(text, reference, entry.value);
}

}  // namespace

std::string ExpandEnvironmentText(const std::string& text) {
  if (!HasMarker(text)) return text;
  std::vector<EnvEntry> entries = EnvironmentEntries();
  // Only the "$" form needs the order: a "%" reference is closed by its second "%", so a shorter
  // name cannot match inside it.
  if (text.find('$') != std::string::npos) OrderLongerNamesFirst(entries);
  std::string result = text;
  for (const EnvEntry& entry : entries) {
    // A text with neither marker left cannot be changed by the remaining entries.
    if (!HasMarker(result)) break;
    if (result.find('%') != std::string::npos) {
      // A replaced value is searched again by the entries that follow, so a value holding "%X%" or
      // "$X" is expanded too when X comes later in the order.
      result = ReplaceAllIgnoreCase(result, "%" + entry.name + "%", entry.value);
    }
    if (result.find('$') != std::string::npos) result = ReplaceDollar(result, entry, false);
  }
  return result;
}

std::string ExpandDollarVariables(const std::string& text, bool ignoreCase) {
  if (text.find('$') == std::string::npos) return text;
  std::vector<EnvEntry> entries = EnvironmentEntries();
  OrderLongerNamesFirst(entries);
  std::string result = text;
  for (const EnvEntry& entry : entries) {
    // Here only "$" counts; a "%" left in the text does not keep the loop going.
    if (result.find('$') == std::string::npos) break;
    result = ReplaceDollar(result, entry, ignoreCase);
  }
  return result;
}

std::string ExpandPathText(const std::string& path) { return ExpandEnvironmentText(path); }

}  // namespace utils
