/*
 * Adds a run-once entry and turns the platform's three results into a yes/no answer, leaving a
 * trace line that says why an entry was not written.
 */
#include "native/lifecycle/run_once_entry.h"

#include "engine/support/trace_log.h"
#include "platform/run_once.h"

namespace native {

bool AddRunOnceEntry(const std::string& name, const std::vector<std::string>& program) {
  switch (platform::GetRunOnceEntries().Add(name, program)) {
    case platform::RunOnceResult::kAdded:
      return true;
    case platform::RunOnceResult::kFailed:
      engine::WriteSetupLog("    Run-once entry \"" + name + "\" refused by the system");
      return false;
    case platform::RunOnceResult::kNotSupported:
      engine::WriteSetupLog("    Run-once entry \"" + name + "\" not written: not supported here");
      return false;
  }
  // Reached only for a result outside the three handled values.
  return false;
}

}  // namespace native
