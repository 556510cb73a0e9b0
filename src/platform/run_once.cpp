/*
 * Answers the run-once entries from their service slot, LinuxRunOnceEntries unless a test
 * installed others.
 */
#include "platform/run_once.h"

#include "platform/linux_run_once.h"

namespace platform {

RunOnceEntries& GetRunOnceEntries() {
  return ServiceSlot<RunOnceEntries>::Get<LinuxRunOnceEntries>();
}

}  // namespace platform
