/*
 * Parses the text of a setup script into one ScriptSourceLine per command line. ParseScriptSource
 * drops a leading byte order mark, splits the text at line feeds and skips blank lines and "#"
 * lines. It passes each remaining line, with its 1-based number, to ParseLine, which reads the
 * comment-out marker, an optional "@" media block, the command and its TAB-separated fields. A
 * malformed line throws SourceError with the file name and line number.
 */
#include "bundle-builder/script_source.h"

#include "bundle-builder/source_error.h"
#include "stub/setup_database_format.h"
#include "utils/text_case.h"

namespace bundle {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kCommentOutMarker = "//";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Trims only spaces and TABs; a text made only of blanks gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Always answers at least one part: n TABs give n+1 parts, empty ones included, so "a\t\tb" gives
// "a", "" and "b".
std::vector<std::string_view> SplitAtTabs(std::string_view line) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t tab = line.find('\t');
    parts.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return parts;
    line.remove_prefix(tab + 1);
  }
}

ScriptSourceLine ParseLine(std::string_view line, int number, const std::string& fileName) {
  ScriptSourceLine result;
  result.sourceLine = number;
  // Leading blanks belong to no field; only the blanks in front of the first field go.
  line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
  if (line.starts_with(kCommentOutMarker)) {
    result.commentedOut = true;
    line.remove_prefix(kCommentOutMarker.size());
  }
  std::vector<std::string_view> parts = SplitAtTabs(line);
  size_t next = 0;
  // "//" may stand alone in front of the first TAB.
  if (result.commentedOut && TrimBlanks(parts[0]).empty() && parts.size() > 1) ++next;
  std::string_view first = TrimBlanks(parts[next]);
  if (first.starts_with('@')) {
    // The media block name is the rest of the first part after "@", trimmed, and the command then
    // comes from the next part.
    result.mediaBlock = TrimBlanks(first.substr(1));
    if (result.mediaBlock.empty()) throw SourceError(fileName, number, "empty media block name");
    if (++next == parts.size())
      throw SourceError(fileName, number, "no command after the media block");
  }
  result.command = TrimBlanks(parts[next]);
  if (result.command.empty()) throw SourceError(fileName, number, "no command name");
  // Only the file's first mark is skipped; the runtime would drop a second one in front of the
  // first command and keep it in front of any other.
  if (result.command.starts_with(kByteOrderMark))
    throw SourceError(fileName, number, "a byte order mark (U+FEFF) in front of the command");
  for (++next; next < parts.size(); ++next) {
    // Fields are kept untrimmed, so blanks around a field are part of its value.
    std::string_view field = parts[next];
    if (utils::SameText(field, stub::kDollarField) ||
        utils::SameText(field, stub::kWildDollarField))
      throw SourceError(
          fileName, number,
          "\"" + std::string(field) + "\" would read back as \"$\"; write \"$\" itself");
    result.fields.emplace_back(field);
  }
  return result;
}

}  // namespace

std::vector<ScriptSourceLine> ParseScriptSource(std::string_view text,
                                                const std::string& fileName) {
  std::vector<ScriptSourceLine> lines;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  int number = 0;
  while (!text.empty()) {
    ++number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string_view content = TrimBlanks(line);
    // Skipped lines still advance the number, so an error names the line as it stands in the file.
    if (content.empty() || content.starts_with('#')) continue;
    // Only a carriage return at the end of a line is dropped; one anywhere else in a command line
    // is refused.
    if (line.find('\r') != std::string_view::npos)
      throw SourceError(fileName, number, "a carriage return inside the line");
    lines.push_back(ParseLine(line, number, fileName));
  }
  return lines;
}

}  // namespace bundle
