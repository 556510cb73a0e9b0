#pragma once

#include <string>
#include <vector>

namespace native {

// Where sudo lies; tests hand in a stand-in.
inline constexpr const char* kSudoProgram = "/usr/bin/sudo";

// Runs the command (its program and arguments, each passed as it is; no shell) through sudo,
// which reads the password from standard input: the password line is the child's only input,
// never on a command line, in the trace or in an error text. Its output is discarded. Answers
// the raw wait status; -1 when sudo could not be started or the password holds a line break
// (the rest of it would reach the command as its input).
int RunWithSudo(const std::vector<std::string>& command, const std::string& password,
                const std::string& sudoProgram = kSudoProgram);

}  // namespace native
