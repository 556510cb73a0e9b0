#pragma once

#include <string>
#include <vector>

#include "platform/service_slot.h"

// Programs the system runs once, at the next start of the user's session (after a restart that
// a setup asked for, to finish its work).
namespace platform {

enum class RunOnceResult {
  kAdded,
  kFailed,        // the system keeps such entries but refused this one
  kNotSupported,  // this system keeps no such entries: nothing was written
};

class RunOnceEntries {
 public:
  virtual ~RunOnceEntries() = default;

  // Arranges for the program (its path and arguments, each kept as it is) to run once under
  // the name; an entry of the same name is replaced.
  virtual RunOnceResult Add(const std::string& name, const std::vector<std::string>& program) = 0;
};

// The entries in use: the real ones unless a test installed others.
RunOnceEntries& GetRunOnceEntries();
using ScopedRunOnceEntries = ServiceSlot<RunOnceEntries>::Scoped;

}  // namespace platform
