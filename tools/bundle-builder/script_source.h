#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bundle {

// One script line of script.txt.
struct ScriptSourceLine {
  int sourceLine = 0;  // 1-based line in the file
  std::string command;
  bool commentedOut = false;
  std::string mediaBlock;
  std::vector<std::string> fields;  // field 1 onwards
};

// Parses script.txt. One script line per text line, fields separated by TAB:
//   [//] [@<media block> TAB] <command> [TAB <field 1> [TAB <field 2> ...]]
// "//" before the command keeps the line but marks it commented out; lines that are empty or
// start with "#" are skipped. fileName is used in SourceError messages.
std::vector<ScriptSourceLine> ParseScriptSource(std::string_view text, const std::string& fileName);

}  // namespace bundle
