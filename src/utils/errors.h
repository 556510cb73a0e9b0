#pragma once

#include <cstddef>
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

// The index error of a list read beyond its end: "List index (n) out of bounds".
inline RuntimeError ListIndexError(size_t index) {
  return RuntimeError("List index (" + std::to_string(index) + ") out of bounds");
}

}  // namespace utils
