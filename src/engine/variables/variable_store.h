#pragma once

#include <string>
#include <string_view>
#include <vector>

// The script variables: one process-wide store of texts under upper-cased names, shared by the
// interpreter, the worker threads, the native engine and the dialogs. Every operation takes
// EngineLock() for its own length only. A write carries a source tag naming the writer; only the
// command-line injection tags change what a write does (see command_line_protection.h).
namespace engine {

// Defines the variable; when it is defined already, exactly as SetVariable. Testing for the name
// and adding it happen under one hold of the lock, so racing threads add a name once.
void DefineVariable(std::string_view name, std::string_view value, std::string_view sourceTag);

// Assigns the value unless the variable is protected by the command line (then the write is
// silently skipped); an undefined name is defined.
void SetVariable(std::string_view name, std::string_view value, std::string_view sourceTag);

// The value; empty for an undefined name.
std::string GetVariable(std::string_view name);

bool VariableExists(std::string_view name);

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

// For code that works on the store while it holds EngineLock(): the stored value of an
// upper-cased name, or null. The pointer is valid until the store next changes.
const std::string* FindVariableValueLocked(const std::string& upperName);

}  // namespace engine
