#pragma once

#include <string>
#include <vector>

namespace native {

// Arranges for the program (path and arguments) to run once at the user's next session start,
// under the name, through platform::GetRunOnceEntries. Answers whether the entry was written; a
// system without such entries, or one that refused it, leaves a trace line.
bool AddRunOnceEntry(const std::string& name, const std::vector<std::string>& program);

}  // namespace native
