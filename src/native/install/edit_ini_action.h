#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "native/actions/ini_edit.h"

namespace native {

class NativeThread;

// "Edit INI File" (record: file, section, key, value, mode). A recorded edit first keeps a copy
// of the file aside (a rollback puts the old text back) and records its undo. Raises when the
// mode is no integer or the file cannot be read.
bool EditIniFileAction(NativeThread& thread, std::vector<std::string> record);

// The actions run directly on the thread, outside any script line.
bool NativeEditIniFile(NativeThread& thread, const std::string& file, const std::string& section,
                       const std::string& key, const std::string& value, int mode);
bool NativeWriteRegistryString(NativeThread& thread, RegistryRoot root, const std::string& key,
                               const std::string& name, const std::string& value, bool flag);
bool NativeWriteRegistryInteger(NativeThread& thread, RegistryRoot root, const std::string& key,
                                const std::string& name, std::int64_t value, bool flag);

}  // namespace native
