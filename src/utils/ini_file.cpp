/*
 * Reads and edits INI text held whole in text_, changing only the lines an edit touches so
 * comments, spacing and line ends elsewhere stay as they were. Lines are found by LineAt, which
 * steps from one line start to the next. ParseLine turns a line's content into a section header,
 * an entry or neither. Lookups take the first section of a name and the first key in it. Edits
 * insert or erase whole lines with DominantLineEnd, keeping CR and LF pairs from merging across
 * the edit.
 */
#include "utils/ini_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/line_reader.h"
#include "utils/text_case.h"

namespace utils {
namespace {

// Blanks are spaces and tabs only: "  k \t" gives "k", and an all-blank text gives an empty view.
std::string_view TrimmedView(std::string_view text) {
  const char* blanks = " \t";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

}  // namespace

// bodyStart_ marks where the lines begin after a leading byte order mark, which stays in text_ and
// is written back by Save.
IniFile::IniFile(std::string_view text) : text_(text) {
  if (text_.starts_with(kByteOrderMark)) bodyStart_ = kByteOrderMark.size();
}

IniFile IniFile::Load(const std::string& path) {
  struct stat info {};
  // Only a path that does not exist gives an empty file; any other stat failure still goes on to
  // ReadFileBytes.
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return IniFile();
  IniFile ini;
  ini.text_ = ReadFileBytes(path);
  if (ini.text_.starts_with(kByteOrderMark)) ini.bodyStart_ = kByteOrderMark.size();
  return ini;
}

// A CR LF pair is one line break, a lone CR or LF another: for "a\r\nb" at 0, start is 0, end 1
// and next 3. The last line may lack a break, and then next equals end.
bool IniFile::LineAt(size_t at, Line& line) const {
  if (at >= text_.size()) return false;
  line.start = at;
  line.end = text_.find_first_of("\r\n", at);
  if (line.end == std::string::npos) line.end = text_.size();
  line.next = line.end;
  if (line.end < text_.size()) {
    line.next = line.end + 1;
    if (text_[line.end] == '\r' && line.next < text_.size() && text_[line.next] == '\n')
      ++line.next;
  }
  return true;
}

std::string_view IniFile::Content(const Line& line) const {
  return std::string_view(text_).substr(line.start, line.end - line.start);
}

// Comment and unrecognised lines come back as a default Parsed, neither section nor entry. An
// entry splits at the first '=', so "a = b=c" gives name "a" and value "b=c"; "[]" is a section
// with an empty name.
IniFile::Parsed IniFile::ParseLine(std::string_view text) {
  Parsed line;
  const std::string_view trimmed = TrimmedView(text);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return line;
  if (trimmed.front() == '[' && trimmed.back() == ']' && trimmed.size() >= 2) {
    line.kind = Kind::kSection;
    line.name = TrimmedView(trimmed.substr(1, trimmed.size() - 2));
    return line;
  }
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return line;
  line.kind = Kind::kEntry;
  line.name = TrimmedView(trimmed.substr(0, equals));
  line.value = TrimmedView(trimmed.substr(equals + 1));
  return line;
}

bool IniFile::FindSection(std::string_view section, Line& header) const {
  // Names in the file are trimmed, so a query is too: " key " means the entry WriteString made.
  section = TrimmedView(section);
  // Only the first header whose name matches under SameText is found; later sections of the same
  // name are never searched.
  for (size_t at = FirstLine(); LineAt(at, header); at = header.next) {
    const Parsed parsed = ParseLine(Content(header));
    if (parsed.kind == Kind::kSection && SameText(parsed.name, section)) return true;
  }
  return false;
}

// The section runs up to the start of the next header line, or to the end of the text.
size_t IniFile::SectionEnd(const Line& header) const {
  Line line;
  for (size_t at = header.next; LineAt(at, line); at = line.next)
    if (ParseLine(Content(line)).kind == Kind::kSection) return line.start;
  return text_.size();
}

bool IniFile::FindEntry(std::string_view section, std::string_view key, Line& entry) const {
  Line header;
  if (!FindSection(section, header)) return false;
  key = TrimmedView(key);
  for (size_t at = header.next; LineAt(at, entry); at = entry.next) {
    const Parsed parsed = ParseLine(Content(entry));
    // The search ends at the next header, so a key is only looked for in its own section.
    if (parsed.kind == Kind::kSection) return false;
    if (parsed.kind == Kind::kEntry && SameText(parsed.name, key)) return true;
  }
  return false;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  Line entry;
  return FindEntry(section, key, entry) ? std::string(ParseLine(Content(entry)).value)
                                        : std::string(defaultValue);
}

bool IniFile::SectionExists(std::string_view section) const {
  Line header;
  return FindSection(section, header);
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  Line entry;
  return FindEntry(section, key, entry);
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  Line line;
  for (size_t at = FirstLine(); LineAt(at, line); at = line.next) {
    const Parsed parsed = ParseLine(Content(line));
    if (parsed.kind == Kind::kSection) names.emplace_back(parsed.name);
  }
  return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  Line line;
  if (!FindSection(section, line)) return names;
  for (size_t at = line.next; LineAt(at, line); at = line.next) {
    const Parsed parsed = ParseLine(Content(line));
    if (parsed.kind == Kind::kSection) break;
    if (parsed.kind == Kind::kEntry) names.emplace_back(parsed.name);
  }
  return names;
}

// CR LF must outnumber LF and at least match lone CR; lone CR must outnumber both. With 2 CR LF
// and 2 LF, or with no line breaks at all, the answer is "\n".
std::string IniFile::DominantLineEnd() const {
  size_t lf = 0, crLf = 0, cr = 0;
  for (size_t at = text_.find_first_of("\r\n"); at != std::string::npos;
       at = text_.find_first_of("\r\n", at + 1)) {
    if (text_[at] == '\n') {
      ++lf;
    } else if (at + 1 < text_.size() && text_[at + 1] == '\n') {
      ++crLf;
      ++at;
    } else {
      ++cr;
    }
  }
  if (crLf > lf && crLf >= cr) return "\r\n";
  if (cr > lf && cr > crLf) return "\r";
  return "\n";
}

void IniFile::InsertLines(size_t at, const std::vector<std::string>& lines) {
  const std::string end = DominantLineEnd();
  std::string piece;
  // at > FirstLine() leaves a text holding at most the byte order mark without a leading break.
  if (at == text_.size() && at > FirstLine() && text_.back() != '\n' && text_.back() != '\r')
    piece = end;  // the last line had no end of its own
  for (const std::string& line : lines) piece += line + end;
  // A CR before an LF reads as one line end: a new blank line after a lone CR ends with CR, and a
  // new last line before a blank LF line ends with CR LF.
  if (at > 0 && text_[at - 1] == '\r' && piece.starts_with('\n')) piece[0] = '\r';
  if (at < text_.size() && text_[at] == '\n' && piece.ends_with('\r')) piece += '\n';
  text_.insert(at, piece);
}

void IniFile::EraseLines(size_t from, size_t to) {
  // from and to are line starts, so the erased lines take their own breaks with them.
  text_.erase(from, to - from);
  // A blank LF line after a lone CR would join its line end: it ends with CR instead.
  if (from > 0 && text_[from - 1] == '\r' && from < text_.size() && text_[from] == '\n')
    text_[from] = '\r';
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name = Trimmed(key);
  const std::string sectionName = Trimmed(section);
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || name.empty() ||
      sectionName.empty() || name.find('=') != std::string::npos) {
    throw RuntimeError("Invalid INI entry in section \"" + std::string(section) + "\"");
  }
  const std::string stored = Trimmed(value);
  Line entry;
  const bool found = FindEntry(sectionName, name, entry);
  // An existing entry keeps the spelling of its name in the file, and only its value changes.
  const std::string keptName = found ? std::string(ParseLine(Content(entry)).name) : name;
  // A key such as ";k" (a comment) or "[k" with a value ending in "]" (a section header) would
  // not read back as this entry.
  const std::string text = keptName + "=" + stored;
  const Parsed written = ParseLine(text);
  // The line is parsed back, and it must give this very name and value before anything is written.
  if (written.kind != Kind::kEntry || written.name != keptName || written.value != stored)
    throw RuntimeError("Invalid INI key \"" + std::string(key) + "\"");
  if (found) {
    // Only the content is replaced, so the line's own break stays as it was.
    text_.replace(entry.start, entry.end - entry.start, text);
    return;
  }
  Line header;
  if (!FindSection(sectionName, header)) {
    const std::string headerText = "[" + sectionName + "]";
    const Parsed parsed = ParseLine(headerText);
    if (parsed.kind != Kind::kSection || parsed.name != sectionName)
      throw RuntimeError("Invalid INI section \"" + std::string(section) + "\"");
    // A blank line sets the new section apart from a last line that has text.
    size_t lastStart = FirstLine();
    Line last;
    // After the loop, lastStart is the start of the last line, or FirstLine() when the text has no
    // lines.
    for (size_t at = FirstLine(); LineAt(at, last); at = last.next) lastStart = last.start;
    // An empty text or a blank last line needs no blank line before the new header.
    const bool apart = LineAt(lastStart, last) && !TrimmedView(Content(last)).empty();
    if (apart)
      InsertLines(text_.size(), {std::string(), headerText, text});
    else
      InsertLines(text_.size(), {headerText, text});
    return;
  }
  size_t insertAt = header.next;
  Line line;
  // The new entry goes after the section's last entry, so that comments or blank lines after it
  // stay below. A section with no entries gets it right after its header.
  for (size_t at = header.next; LineAt(at, line); at = line.next) {
    const Kind kind = ParseLine(Content(line)).kind;
    if (kind == Kind::kSection) break;
    if (kind == Kind::kEntry) insertAt = line.next;
  }
  InsertLines(insertAt, {text});
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  Line entry;
  // The erase runs through entry.next, so the line's break goes too.
  if (FindEntry(section, key, entry)) EraseLines(entry.start, entry.next);
}

void IniFile::EraseSection(std::string_view section) {
  Line header;
  // Everything from the header up to the next header goes, comments and blank lines in between
  // included.
  if (FindSection(section, header)) EraseLines(header.start, SectionEnd(header));
}

void IniFile::Save(const std::string& path) const { ReplaceFileContents(path, text_); }

}  // namespace utils
