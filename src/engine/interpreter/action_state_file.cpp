#include "engine/interpreter/action_state_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <unordered_map>
#include <vector>

#include "engine/interpreter/action_states.h"
#include "utils/file_writer.h"
#include "utils/line_reader.h"

namespace engine {

std::string ActionStateFileText(const ActionStates& states) {
  const std::vector<std::string> lines = states.Lines();
  std::vector<std::string> kept;  // in pairs, as the file holds them
  std::unordered_map<std::string, size_t> valueAt;
  for (size_t i = 0; i < lines.size(); i += 2) {
    const auto [place, fresh] = valueAt.try_emplace(lines[i], kept.size() + 1);
    if (i + 1 == lines.size()) {
      if (fresh) kept.push_back(lines[i]);
    } else if (fresh) {
      kept.push_back(lines[i]);
      kept.push_back(lines[i + 1]);
    } else {
      kept[place->second] = lines[i + 1];
    }
  }
  std::string text;
  for (const std::string& line : kept) text += line + "\n";
  return text;
}

void SaveActionStateFile(const std::string& path, const ActionStates& states, mode_t mode,
                         utils::SyncPoint* later) {
  utils::ReplaceOwnedFile(path, ActionStateFileText(states), mode, later);
}

bool LoadActionStateFile(const std::string& path, ActionStates& states) {
  struct stat entry {};
  if (::stat(path.c_str(), &entry) != 0 && errno == ENOENT) return false;
  utils::LineReader reader = utils::LineReader::FromFile(path);
  states.clear();
  while (!reader.AtEnd()) states.Append(reader.ReadLine());
  return true;
}

}  // namespace engine
