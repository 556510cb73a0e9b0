#pragma once

#include <stdexcept>
#include <string>

namespace utils {

// Every failure inside the runtime is an exception that carries the text shown to the user.
class RuntimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be opened, read, written or created.
class IoError : public RuntimeError {
 public:
  using RuntimeError::RuntimeError;
};

// A child process could not be started at all (as opposed to one that ran and failed).
class ProcessStartError : public RuntimeError {
 public:
  using RuntimeError::RuntimeError;
};

}  // namespace utils
