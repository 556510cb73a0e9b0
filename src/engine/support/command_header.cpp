/*
 * Builds the text that names a script line: every form reduces to the line index in decimal and
 * ignores the lists it is passed, so headers can be made for any line without the script at hand.
 */
#include "engine/support/command_header.h"

#include <charconv>

namespace engine {

std::string CommandHeader(const utils::TextList& commands, const utils::TextList& keys,
                          const ParameterLists& parameters, int lineIndex) {
  std::string header;
  AppendCommandHeader(header, commands, keys, parameters, lineIndex);
  return header;
}

namespace {

// The header's one form: the index in decimal.
template <typename Index>
void AppendDecimal(std::string& out, Index index) {
  // Twenty digits hold the largest 64-bit size_t; the one spare place holds the minus sign of a
  // negative int.
  char digits[21];  // every size_t and int fits, with a sign
  // to_chars writes no terminator and returns the end of its digits, so exactly those are
  // appended; e.g. 305 appends "305", and -1 appends "-1".
  out.append(digits, std::to_chars(digits, digits + sizeof digits, index).ptr);
}

}  // namespace

void AppendLineHeader(std::string& out, size_t lineIndex) { AppendDecimal(out, lineIndex); }

void AppendCommandHeader(std::string& out, const utils::TextList& /*commands*/,
                         const utils::TextList& /*keys*/, const ParameterLists& /*parameters*/,
                         int lineIndex) {
  AppendDecimal(out, lineIndex);
}

std::string CommandHeaderEx(const utils::TextList& commands, const utils::TextList& keys,
                            const utils::TextList& /*commentFlags*/,
                            const utils::TextList& /*mediaBlocks*/,
                            const ParameterLists& parameters, int lineIndex) {
  return CommandHeader(commands, keys, parameters, lineIndex);
}

void SetActionProperty(const std::string& /*name*/, const std::string& /*value*/) {}

}  // namespace engine
