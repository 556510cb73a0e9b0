#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/project_lists/build_settings.h"
#include "utils/line_reader.h"

// A project's script file (and each file it includes): five sections, each ended by "$" or by
// the end of the file: command names, parameter keys, the parameter store (each key followed by
// its fields; a line "$DOLLAR$" stands for a field "$"), comment flags, Web Media Block names.
namespace engine {

struct ScriptFileSections {
  std::vector<std::string> commands, keys, parameters, commentFlags, mediaBlocks;

  // Where each line's fields stand in parameters: [first, end), empty when its key is not there.
  struct FieldRange {
    size_t first = 0, end = 0;
  };
  std::vector<FieldRange> fieldRanges;

  std::span<const std::string> FieldsOf(size_t line) const {
    const FieldRange range = fieldRanges[line];
    return std::span(parameters).subspan(range.first, range.end - range.first);
  }
};

// The script lists while a project is loaded: the include expansion and the preprocessor edit
// them line by line.
struct ProjectScriptLines {
  std::vector<std::string> commands, keys, commentFlags, mediaBlocks;
};

// RuntimeError naming the file when the key, flag or media sections are longer or the key
// section shorter than the command section (the lists would no longer line up); shorter flag
// and media sections are filled with empty lines.
ScriptFileSections ReadScriptFile(const std::string& path);

// The lines of a file, a leading byte order mark skipped.
class FileLines : public LineSource {
 public:
  explicit FileLines(const std::string& path) : reader_(utils::LineReader::FromFile(path)) {}
  bool AtEnd() const override { return reader_.AtEnd(); }
  std::string ReadLine() override { return reader_.ReadLine(); }
  std::vector<std::string> Section() { return ReadSection(*this); }

 private:
  utils::LineReader reader_;
};

}  // namespace engine
