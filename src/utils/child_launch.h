#pragma once

#include <sys/types.h>

#include <string>

#include "utils/process_runner.h"
#include "utils/unique_fd.h"

// The start of a child process and the pumping of its streams, shared by the process runner and
// the child handle. Not for use outside them.
namespace utils::child_launch {

// The parent's ends of the child's streams.
struct Streams {
  UniqueFd input;         // write end of the child's standard input, or invalid
  std::string inputText;  // what is still to be written starts at inputDone
  size_t inputDone = 0;
  UniqueFd output;              // read end of the child's standard output and error, or invalid
  std::string* sink = nullptr;  // where the output goes; nullptr: read and dropped
};

enum class Mode {
  kAttached,  // a child of this process, in its process group
  kOwnGroup,  // a child of this process, leading a process group of its own
  kDetached,  // started through a short-lived intermediate, so that nobody needs to reap it
};

struct Started {
  pid_t pid = -1;
  Streams streams;  // both invalid for a detached child
};

// Starts the child; raises ProcessStartError when it cannot be started. Streams are non-blocking.
// A detached child takes its input only when the whole input fits into the pipe at once.
Started Spawn(const ChildCommand& child, Mode mode);

// Writes what the pipe takes now; closes the input once all is written or the child stopped
// reading.
void FeedInput(Streams& s);

// Reads what is there now; closes the output at its end.
void DrainOutput(Streams& s);

}  // namespace utils::child_launch
