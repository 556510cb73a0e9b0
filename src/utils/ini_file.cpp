#include "utils/ini_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "utils/errors.h"
#include "utils/file_writer.h"
#include "utils/line_reader.h"
#include "utils/text_case.h"

namespace utils {
namespace {

std::string_view TrimmedView(std::string_view text) {
  const char* blanks = " \t";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

}  // namespace

IniFile::IniFile(std::string_view text) {
  LineReader reader{std::string(text)};
  ReadLines(reader);
}

IniFile IniFile::Load(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return IniFile();
  IniFile ini;
  LineReader reader = LineReader::FromFile(path);
  ini.ReadLines(reader);
  return ini;
}

void IniFile::ReadLines(LineReader& reader) {
  while (!reader.AtEnd()) lines_.push_back(ParseLine(reader.ReadLine()));
}

IniFile::Line IniFile::ParseLine(std::string text) {
  Line line;
  const std::string trimmed = Trimmed(text);
  line.text = std::move(text);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return line;
  if (trimmed.front() == '[' && trimmed.back() == ']' && trimmed.size() >= 2) {
    line.kind = Kind::kSection;
    line.name = Trimmed(std::string_view(trimmed).substr(1, trimmed.size() - 2));
    return line;
  }
  const size_t equals = trimmed.find('=');
  if (equals == std::string::npos) return line;
  line.kind = Kind::kEntry;
  line.name = Trimmed(std::string_view(trimmed).substr(0, equals));
  line.value = Trimmed(std::string_view(trimmed).substr(equals + 1));
  return line;
}

size_t IniFile::FindSection(std::string_view section) const {
  // Names in the file are trimmed, so a query is too: " key " means the entry WriteString made.
  section = TrimmedView(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection && SameText(lines_[i].name, section)) return i;
  }
  return std::string::npos;
}

size_t IniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

size_t IniFile::FindEntry(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == std::string::npos) return header;
  const size_t end = SectionEnd(header);
  key = TrimmedView(key);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kEntry && SameText(lines_[i].name, key)) return i;
  }
  return std::string::npos;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  const size_t entry = FindEntry(section, key);
  return entry == std::string::npos ? std::string(defaultValue) : lines_[entry].value;
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(section) != std::string::npos;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindEntry(section, key) != std::string::npos;
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind == Kind::kSection) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const size_t header = FindSection(section);
  if (header == std::string::npos) return names;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kEntry) names.push_back(lines_[i].name);
  }
  return names;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name = Trimmed(key);
  const std::string sectionName = Trimmed(section);
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || name.empty() ||
      sectionName.empty() || name.find('=') != std::string::npos) {
    throw RuntimeError("Invalid INI entry in section \"" + std::string(section) + "\"");
  }
  const std::string stored = Trimmed(value);
  const size_t entry = FindEntry(sectionName, name);
  const std::string& keptName = entry != std::string::npos ? lines_[entry].name : name;
  // A key such as ";k" (a comment) or "[k" with a value ending in "]" (a section header) would
  // not read back as this entry.
  Line line = ParseLine(keptName + "=" + stored);
  if (line.kind != Kind::kEntry || line.name != keptName || line.value != stored)
    throw RuntimeError("Invalid INI key \"" + std::string(key) + "\"");
  if (entry != std::string::npos) {
    lines_[entry] = std::move(line);
    return;
  }
  size_t header = FindSection(sectionName);
  if (header == std::string::npos) {
    Line headerLine = ParseLine("[" + sectionName + "]");
    if (headerLine.kind != Kind::kSection || headerLine.name != sectionName)
      throw RuntimeError("Invalid INI section \"" + std::string(section) + "\"");
    if (!lines_.empty() && !Trimmed(lines_.back().text).empty()) lines_.push_back(Line{});
    lines_.push_back(std::move(headerLine));
    lines_.push_back(std::move(line));
    return;
  }
  size_t insertAt = header + 1;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kEntry) insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const size_t entry = FindEntry(section, key);
  if (entry != std::string::npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry));
}

void IniFile::EraseSection(std::string_view section) {
  const size_t header = FindSection(section);
  if (header == std::string::npos) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
}

std::string IniFile::Text() const {
  // A reader skips one byte order mark: a first line that starts with one gets another in front,
  // or it would lose its own on the next read (and "<mark>[x]" become a section header).
  std::string text;
  if (!lines_.empty() && lines_.front().text.starts_with(kByteOrderMark)) text = kByteOrderMark;
  for (const Line& line : lines_) text += line.text + "\n";
  return text;
}

void IniFile::Save(const std::string& path) const { ReplaceFileContents(path, Text()); }

}  // namespace utils
