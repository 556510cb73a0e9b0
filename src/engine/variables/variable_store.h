#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The script variables: one process-wide store of texts under upper-cased names, shared by the
// interpreter, the worker threads, the native engine and the dialogs. Every operation takes
// EngineLock() for its own length only. A write carries a source tag naming the writer; only the
// command-line injection tags change what a write does (see command_line_protection.h). The
// thread of a worker run that was given up (AbandonWorkerRun) changes nothing.
//
// Every variable carries a version: a number that changes whenever the variable is written
// (even with the same value), defined, deleted and defined again, or the store is cleared.
// Undefined names have version 0; a version once given out is never given out again, so a
// reader that remembers a version can tell cheaply whether the value may have changed.
namespace ui {
class WorkerRun;
}

namespace engine {

// Defines the variable; when it is defined already, exactly as SetVariable. Testing for the name
// and adding it happen under one hold of the lock, so racing threads add a name once. Answers
// the variable's version after the call.
std::uint64_t DefineVariable(std::string_view name, std::string_view value,
                             std::string_view sourceTag);

// Assigns the value unless the variable is protected by the command line (then the write is
// silently skipped); an undefined name is defined. Answers the variable's version after the call.
std::uint64_t SetVariable(std::string_view name, std::string_view value,
                          std::string_view sourceTag);

// A command's result: an undefined name is defined first (empty when the command line protects
// it), then assigned unless protected. One look-up under one hold of the lock. Answers the
// variable's version after the call.
std::uint64_t WriteVariable(std::string_view name, std::string_view value,
                            std::string_view sourceTag);

// Main thread: gives up on a worker's run (ui::WorkerRun::Abandon). From the return on, nothing
// its thread still writes, defines or deletes reaches the store.
void AbandonWorkerRun(ui::WorkerRun& run);

// The value; empty for an undefined name.
std::string GetVariable(std::string_view name);

bool VariableExists(std::string_view name);

// The version of the variable (see above); 0 for an undefined name.
std::uint64_t VariableVersion(std::string_view name);

// The version of the latest write to any variable; it grows with every write. Takes no lock.
std::uint64_t LatestVariableVersion();

// The count of changes to watched names (VariableWatch); it grows with every such change, every
// clearing and every removal. Takes no lock.
std::uint64_t WatchedVariableChanges();

// How many variables are defined.
size_t VariableCount();

// Removes a defined variable; nothing for an empty or undefined name.
void DeleteVariable(std::string_view name);

// Empties the store and the persisted names.
void ClearVariables();

// The names whose values the state file keeps, in the order they were added and as written.
// Adding a name that is there already (ignoring case) does nothing; the answer tells whether it
// was added.
bool AddPersistedVariable(std::string_view name);
bool IsPersistedVariable(std::string_view name);
std::vector<std::string> PersistedVariables();

// For code that works on the store while it holds EngineLock(): the stored value of a name (any
// case), or null. The pointer is valid until the store next changes.
const std::string* FindVariableValueLocked(std::string_view name);

// The versions of a fixed set of names, read together under one hold of the lock. It remembers
// where the names stand in the store, so a read costs no look-up while no variable was added or
// removed; and the store counts the changes of every watched name, so a read while none of them
// changed takes no lock at all. One owner at a time (not shared between threads).
class VariableWatch {
 public:
  explicit VariableWatch(std::vector<std::string> names);

  size_t size() const { return names_.size(); }

  // The versions of the names, in their order (0: undefined); the watch's own, valid until its
  // next read.
  const std::vector<std::uint64_t>& Read();
  // The WatchedVariableChanges() that the last Read took in: while it stays, Read answers the
  // same versions.
  std::uint64_t ChangeMark() const { return changes_; }

 private:
  std::vector<std::string> names_;
  std::vector<size_t> slots_;            // npos: undefined when last resolved
  std::vector<std::uint64_t> versions_;  // as last read
  std::uint64_t additions_ = 0;
  std::uint64_t removals_ = 0;
  std::uint64_t changes_ = 0;  // the store's count of watched changes at the last read
  bool resolved_ = false;
};

}  // namespace engine
