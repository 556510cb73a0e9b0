/*
 * Builds a command-line text that SplitCommandLine reads back into the same arguments, either from
 * given arguments or from the process's own.
 */
#include "utils/quoted_command_line.h"

#include "utils/locations.h"
#include "utils/text_case.h"

namespace utils {

std::string QuoteArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += '"' + ReplaceAll(argument, "\"", "\"\"") + '"';
  }
  return line;
}

std::string QuotedCommandLine() {
  std::vector<std::string> arguments;
  // Starts at 1, skipping argument 0, and includes ProcessArgumentCount itself.
  for (int i = 1; i <= ProcessArgumentCount(); ++i) arguments.push_back(StubParamStr(i));
  return QuoteArguments(arguments);
}

}  // namespace utils
