#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class ScriptRun;
}

namespace native {

// The spool record of the command on a 1-based line: the comma text of the items its action
// reads, the context items the interpreter prepared first where the action takes them. The
// three section names give an empty record. Fields that must be truth values and are not raise
// the conversion error.
std::string BuildSpoolEntry(const std::string& action, const engine::ScriptRun& script,
                            int lineNumber, const std::vector<std::string>& context);

// What queuing the action adds to the queue's progress weight (Copy/Move Local Files: see
// CopyMoveWeight).
std::int64_t SpoolWeightTable(const std::string& action);

// The bytes a queued Copy/Move Local Files record will copy: the sizes of the files its search
// finds (-1 for one whose size cannot be read).
std::int64_t CopyMoveWeight(const std::string& record);

}  // namespace native
