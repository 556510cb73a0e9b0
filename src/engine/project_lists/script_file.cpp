#include "engine/project_lists/script_file.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "utils/errors.h"

namespace engine {
namespace {

constexpr size_t kNowhere = std::string::npos;

// The store holds the lines in their order, each key followed by its fields: a line's key is
// the first entry of that text after the previous line's key (its first entry anywhere when the
// lines are out of order), and its fields run up to the next line's key.
void PlaceLineFields(ScriptFileSections& file) {
  std::unordered_map<std::string_view, std::vector<size_t>> positions;
  for (const auto& key : file.keys) positions.try_emplace(key);
  for (size_t at = 0; at < file.parameters.size(); ++at) {
    auto it = positions.find(file.parameters[at]);
    if (it != positions.end()) it->second.push_back(at);
  }
  std::vector<size_t> keyAt(file.keys.size(), kNowhere);
  size_t previous = kNowhere;
  for (size_t line = 0; line < file.keys.size(); ++line) {
    const std::vector<size_t>& candidates = positions.at(file.keys[line]);
    auto it = previous == kNowhere
                  ? candidates.begin()
                  : std::upper_bound(candidates.begin(), candidates.end(), previous);
    if (it == candidates.end()) it = candidates.begin();
    if (it == candidates.end()) continue;
    keyAt[line] = previous = *it;
  }
  std::vector<size_t> starts;
  for (size_t at : keyAt)
    if (at != kNowhere) starts.push_back(at);
  std::sort(starts.begin(), starts.end());
  file.fieldRanges.assign(file.keys.size(), {});
  for (size_t line = 0; line < file.keys.size(); ++line) {
    if (keyAt[line] == kNowhere) continue;
    const auto next = std::upper_bound(starts.begin(), starts.end(), keyAt[line]);
    file.fieldRanges[line] = {keyAt[line] + 1,
                              next == starts.end() ? file.parameters.size() : *next};
  }
}

}  // namespace

ScriptFileSections ReadScriptFile(const std::string& path) {
  FileLines lines(path);
  ScriptFileSections file;
  file.commands = lines.Section();
  file.keys = lines.Section();
  file.parameters = lines.Section();
  for (auto& item : file.parameters)
    if (item == "$DOLLAR$") item = "$";
  file.commentFlags = lines.Section();
  file.mediaBlocks = lines.Section();
  const size_t count = file.commands.size();
  if (file.keys.size() != count || file.commentFlags.size() > count ||
      file.mediaBlocks.size() > count)
    throw utils::RuntimeError("The script file \"" + path +
                              "\" does not hold one key, flag and media entry per command");
  file.commentFlags.resize(count);
  file.mediaBlocks.resize(count);
  PlaceLineFields(file);
  return file;
}

}  // namespace engine
