#include "engine/support/command_header.h"

namespace engine {

std::string CommandHeader(const utils::TextList& /*commands*/, const utils::TextList& /*keys*/,
                          const ParameterLists& /*parameters*/, int lineIndex) {
  return std::to_string(lineIndex);
}

std::string CommandHeaderEx(const utils::TextList& commands, const utils::TextList& keys,
                            const utils::TextList& /*commentFlags*/,
                            const utils::TextList& /*mediaBlocks*/,
                            const ParameterLists& parameters, int lineIndex) {
  return CommandHeader(commands, keys, parameters, lineIndex);
}

void SetActionProperty(const std::string& /*name*/, const std::string& /*value*/) {}

}  // namespace engine
