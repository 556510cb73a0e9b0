#pragma once

#include <string>

#include "utils/errors.h"

namespace bundle {

// A fault in the setup's source folder, reported as "file:line: reason".
class SourceError : public utils::RuntimeError {
 public:
  SourceError(const std::string& file, int line, const std::string& reason)
      : utils::RuntimeError(file + ":" + std::to_string(line) + ": " + reason) {}
  SourceError(const std::string& file, const std::string& reason)
      : utils::RuntimeError(file + ": " + reason) {}
};

}  // namespace bundle
