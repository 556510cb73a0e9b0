#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// The one way the runtime starts child processes: an argument vector, never a shell string.
namespace utils {

enum class ChildOutput {
  Inherit,  // the child writes to the runtime's own standard output and error
  Capture,  // standard output and error are drained while the child runs and handed back
  Discard,  // both go to /dev/null
};

struct ChildCommand {
  std::string executable;              // path of the program (no search of PATH unless no "/")
  std::vector<std::string> arguments;  // arguments 1 to n, each passed as it is
  std::string workingFolder;           // empty: the runtime's current folder
  std::optional<std::string> input;    // written to standard input, then closed; none: /dev/null
  ChildOutput output = ChildOutput::Discard;
  // The child's whole environment as "NAME=value" entries; none: the runtime's own.
  std::optional<std::vector<std::string>> environment;
};

struct ChildResult {
  int rawStatus = 0;   // raw wait status: exit code times 256 for a normal exit (-2: lost)
  std::string output;  // standard output and error as captured (ChildOutput::Capture only)
};

// Starts the child and waits for it to end, draining its output and feeding its input. A child
// that cannot be started raises ProcessStartError, never a status that could read as success.
// A child that workers must be able to stop runs through a ChildHandle (child_handle.h).
ChildResult RunChild(const ChildCommand& child);

// Starts the child without waiting, through a short-lived intermediate process, so that it is
// nobody's child here and leaves no zombie. Answers its process id. Raises ProcessStartError when
// it cannot be started, also when its input does not fit into a pipe at once (nobody feeds it
// later); ChildOutput::Capture counts as Discard here, as nobody reads it.
pid_t StartChild(const ChildCommand& child);

}  // namespace utils
