#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace utils {

// An INI file held in memory as its text: lines before the first section, sections with their
// entries, comments (";" or "#") and blank lines stay where they were, each with its own line end
// (LF, CR LF or a lone CR), so a change rewrites only the lines it touches. A new line takes the
// file's most common line end. The lines are found in the text when asked for, so the file costs
// its own size and every call is linear in it. Section and key names compare ignoring letter
// case; names and values are trimmed of blanks around them, and so are the names a caller asks
// for. When a section or key appears twice, the first one counts.
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view text);  // a leading UTF-8 byte order mark is skipped

  // A missing file gives an empty INI file; one that exists but cannot be read, or is larger than
  // the bound of ReadFileBytes, raises IoError.
  static IniFile Load(const std::string& path);

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;

  // Replaces the value of the key's entry, else adds "key=value" after the section's last entry,
  // else adds the section at the end. Line breaks in any of the three, an empty section or key,
  // and "=" in a key raise RuntimeError: they would change the file's structure.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);  // its header, entries and comments

  // The file's text as it reads back.
  const std::string& Text() const { return text_; }
  // Replaces the file's content by Text(); IoError when that fails, the old file then untouched.
  void Save(const std::string& path) const;

 private:
  enum class Kind { kOther, kSection, kEntry };
  // A line of the text: its content [start, end), the next line from next on.
  struct Line {
    size_t start = 0, end = 0, next = 0;
  };
  struct Parsed {
    Kind kind = Kind::kOther;
    std::string_view name;   // section or key name
    std::string_view value;  // an entry's value
  };

  static Parsed ParseLine(std::string_view text);
  std::string_view Content(const Line& line) const;
  // The line from `at` on; false at the end of the text.
  bool LineAt(size_t at, Line& line) const;
  size_t FirstLine() const { return bodyStart_; }
  // The section's header line; false when there is none.
  bool FindSection(std::string_view section, Line& header) const;
  // Offset just past the section's last line (the next header or the end).
  size_t SectionEnd(const Line& header) const;
  bool FindEntry(std::string_view section, std::string_view key, Line& entry) const;
  // LF, CR LF or CR: the line end most lines of the text have (LF for a text without one).
  std::string DominantLineEnd() const;
  // Inserts lines (each followed by the file's line end) at a line start; a last line without
  // its end gets one first.
  void InsertLines(size_t at, const std::vector<std::string>& lines);
  // Removes [from, to) (whole lines, never the first: that is a section header).
  void EraseLines(size_t from, size_t to);

  std::string text_;
  size_t bodyStart_ = 0;  // after a byte order mark
};

}  // namespace utils
