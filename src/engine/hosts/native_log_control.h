#pragma once

#include <string>

#include "platform/service_slot.h"

namespace engine {

// What the engine needs of the native engine's undo logs, which lie above the engine; the
// start-up installs the real ones. Without them (no native engine) there are no undo records,
// nothing is flushed and every log base is accepted.
class NativeLogControl {
 public:
  virtual ~NativeLogControl() = default;
  // The current log base: the path of the four log files without their suffixes.
  virtual std::string GetNativeLogBase() = 0;
  // Appends the undo records kept in memory to the four files at the base and clears them;
  // answers the folder it had to create, or empty.
  virtual std::string FlushNativeLog(const std::string& base) = 0;
  // True when all four files exist at the base; when none exists and create is set, creates
  // them empty and answers whether that worked.
  virtual bool NativeLogFilesExist(const std::string& base, bool create) = 0;
  // Whether undo records wait in memory for the next flush.
  virtual bool HasPendingUndoRecords() = 0;
  // When this revision of the product is installed with its logs, holds them in memory (so a
  // removal of the revision folder need not lose them) and answers true.
  virtual bool HoldOwnNativeLogs() { return false; }
  // Writes held logs back to where they were, and forgets them.
  virtual void SaveHeldNativeLogs() {}
};

NativeLogControl& GetNativeLogControl();
using ScopedNativeLogControl = platform::ServiceSlot<NativeLogControl>::Scoped;

}  // namespace engine
