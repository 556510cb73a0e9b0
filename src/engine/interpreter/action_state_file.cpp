#include "engine/interpreter/action_state_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <unordered_map>
#include <vector>

#include "engine/interpreter/action_states.h"
#include "engine/support/trace_log.h"
#include "utils/errors.h"
#include "utils/file_writer.h"
#include "utils/line_reader.h"

namespace engine {

std::string ActionStateFileText(const ActionStates& states) {
  // The value each name was given last (and whether its pair is written); then the pairs in the
  // order the names first appear.
  std::unordered_map<std::string, std::pair<std::string, bool>> lastValue;
  std::string name;
  bool atName = true;
  states.ForEachLine([&](std::string_view line) {
    if (atName)
      name = line;
    else
      lastValue[name] = {std::string(line), false};
    atName = !atName;
  });
  const bool lone = !atName;  // a last name without its value
  std::string text;
  size_t index = 0;
  auto add = [&](std::string_view line) {
    // A CR or LF inside would end the line early for the reader and shift every pair after it.
    if (line.find_first_of("\r\n") != std::string_view::npos)
      throw utils::RuntimeError("An action state may not hold a line break: \"" +
                                std::string(line.substr(0, 80)) + "\"");
    text += line;
    text += '\n';
  };
  states.ForEachLine([&](std::string_view line) {
    const bool isName = index % 2 == 0;
    const bool last = index + 1 == states.size();
    ++index;
    if (!isName) return;
    const auto found = lastValue.find(std::string(line));
    if (last && lone) {
      if (found == lastValue.end()) add(line);  // a lone last line stays unless named before
      return;
    }
    if (found->second.second) return;  // written at its first appearance
    add(line);
    add(found->second.first);
    found->second.second = true;
  });
  return utils::WithLeadingMarkKept(std::move(text));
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
  std::string line;
  bool pending = false;  // the last line read, appended once the next one comes
  while (!reader.AtEnd()) {
    if (pending) states.Append(line);
    line = reader.ReadLine();
    pending = true;
  }
  // Names and values alternate: an odd count means a line was lost or added, and the pairs the
  // run appends must not pair a value with the next name.
  if (pending && states.size() % 2 == 0) {
    WriteSetupLog("    Action states damaged: \"" + path +
                  "\" has an odd number of lines; its last line is dropped");
  } else if (pending) {
    states.Append(line);
  }
  return true;
}

}  // namespace engine
