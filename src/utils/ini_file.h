#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace utils {

class LineReader;

// An INI file held in memory line by line, in its original order: lines before the first section,
// sections with their entries, comments (";" or "#") and blank lines stay where they were, so a
// change rewrites only the lines it touches. Section and key names compare ignoring letter case;
// names and values are trimmed of blanks around them, and so are the names a caller asks for.
// When a section or key appears twice, the first one counts.
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view text);  // a leading UTF-8 byte order mark is skipped

  // A missing file gives an empty INI file; one that exists but cannot be read raises IoError.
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

  // Every line followed by LF.
  std::string Text() const;
  // Replaces the file's content by Text(); IoError when that fails, the old file then untouched.
  void Save(const std::string& path) const;

 private:
  enum class Kind { kOther, kSection, kEntry };
  struct Line {
    Kind kind = Kind::kOther;
    std::string text;   // the line as read or written
    std::string name;   // section or key name
    std::string value;  // an entry's value
  };

  static Line ParseLine(std::string text);
  void ReadLines(LineReader& reader);
  // Index of the section's header line, or npos.
  size_t FindSection(std::string_view section) const;
  // Index just past the section's last line (the next header or the end).
  size_t SectionEnd(size_t header) const;
  size_t FindEntry(std::string_view section, std::string_view key) const;

  std::vector<Line> lines_;
};

}  // namespace utils
