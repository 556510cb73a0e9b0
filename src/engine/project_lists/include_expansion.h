#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/project_lists/script_file.h"
#include "utils/text_list.h"

// Expands the "Include Script" lines of a project's script. Each file is read once however
// often it is included, and the work grows with the lines the expansion produces: a file
// included twice is legitimate and costs its lines twice, not a new read. A project is refused
// before its lines are produced when its includes form a cycle, name a missing file or would
// grow past a bound, and while they are produced when one key comes with two different sets of
// fields (a look-up by key would read the wrong line's fields).
namespace engine {

// A script file as read, under the path its source locations name.
struct IncludedFile {
  std::string path;
  ScriptFileSections sections;
};

// The source location of a line of the file: "path*index".
inline std::string SourceLocation(const IncludedFile& file, size_t line) {
  return file.path + "*" + std::to_string(line);
}

// The script with every include expanded, one entry per line in each list but the store.
struct ExpandedScript {
  ProjectScriptLines script;
  utils::TextList locations;   // "file*index in the file"
  utils::TextList levels;      // "include name*depth", "0*0" for the project's own lines
  utils::TextList parameters;  // each file's parameter section, once per inclusion
};

// The include level of the project's own lines.
inline constexpr const char* kProjectLevel = "0*0";

class IncludeExpander {
 public:
  // includeFiles: the project's runtime files, where include names are looked up first.
  IncludeExpander(std::vector<std::string> includeFiles, size_t maxLines)
      : includeFiles_(std::move(includeFiles)), maxLines_(maxLines) {}

  // The file an include names: the runtime file of that name without extension (ignoring
  // case), else the name itself. RuntimeError "Include File "name" does not exist".
  const IncludedFile& Include(const std::string& fileName);

  // Reads the script file and expands its includes, passes over commented-out includes and
  // includes of files without command lines (they become "Ignore" lines). Raises RuntimeError
  // for a missing include, a cycle, too many lines and a key given two different sets of fields.
  ExpandedScript Expand(const std::string& scriptFile);

 private:
  // What the expansion knows of a file once the planning walk has opened it.
  struct Plan {
    enum class Mark { Open, Done };
    Mark mark = Mark::Open;
    std::vector<const IncludedFile*> targets;  // per line: the file a live include brings in
    std::vector<std::string> upperKeys;        // per line: its key as look-ups compare it
    size_t lines = 0;                          // the lines the file expands to
  };

  const IncludedFile& Read(const std::string& path, const std::string& shownPath);
  Plan& Open(const IncludedFile& file);
  void PlanIncludes(const IncludedFile& root);
  void Grow(Plan& plan, size_t lines, const IncludedFile& file) const;

  std::vector<std::string> includeFiles_;
  size_t maxLines_;
  std::unordered_map<std::string, std::unique_ptr<IncludedFile>> byPath_;  // canonical paths
  std::unordered_map<std::string, const IncludedFile*> byName_;            // names as written
  std::unordered_map<const IncludedFile*, Plan> plans_;  // nodes: references stay valid
};

}  // namespace engine
