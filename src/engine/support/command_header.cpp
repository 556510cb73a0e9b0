#include "engine/support/command_header.h"

namespace engine {

std::string CommandHeader(const std::vector<std::string>& /*commands*/,
                          const std::vector<std::string>& /*keys*/,
                          const ParameterLists& /*parameters*/, int lineIndex) {
  return std::to_string(lineIndex);
}

std::string CommandHeaderEx(const std::vector<std::string>& commands,
                            const std::vector<std::string>& keys,
                            const std::vector<std::string>& /*commentFlags*/,
                            const std::vector<std::string>& /*mediaBlocks*/,
                            const ParameterLists& parameters, int lineIndex) {
  return CommandHeader(commands, keys, parameters, lineIndex);
}

void SetActionProperty(const std::string& /*name*/, const std::string& /*value*/) {}

}  // namespace engine
