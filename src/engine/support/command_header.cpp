#include "engine/support/command_header.h"

#include <charconv>

namespace engine {

std::string CommandHeader(const utils::TextList& commands, const utils::TextList& keys,
                          const ParameterLists& parameters, int lineIndex) {
  std::string header;
  AppendCommandHeader(header, commands, keys, parameters, lineIndex);
  return header;
}

void AppendLineHeader(std::string& out, size_t lineIndex) {
  char digits[20];  // every size_t fits
  out.append(digits, std::to_chars(digits, digits + sizeof digits, lineIndex).ptr);
}

void AppendCommandHeader(std::string& out, const utils::TextList& /*commands*/,
                         const utils::TextList& /*keys*/, const ParameterLists& /*parameters*/,
                         int lineIndex) {
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, lineIndex).ptr);
}

std::string CommandHeaderEx(const utils::TextList& commands, const utils::TextList& keys,
                            const utils::TextList& /*commentFlags*/,
                            const utils::TextList& /*mediaBlocks*/,
                            const ParameterLists& parameters, int lineIndex) {
  return CommandHeader(commands, keys, parameters, lineIndex);
}

void SetActionProperty(const std::string& /*name*/, const std::string& /*value*/) {}

}  // namespace engine
