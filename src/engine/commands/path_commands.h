#pragma once

#include <cstdint>
#include <string>

namespace engine {

class ScriptRun;

// The full path of an existing file or folder named by value ("~" for the home folder, relative
// names counted from setupPath, dots resolved, environment references expanded); empty when
// nothing of that name exists.
std::string ConvertPathValue(const std::string& value, const std::string& setupPath);

// One part of a path by code: 0 name, 1 name without extension, 2 extension, 3 folder, 4 parent
// folder, 5 drive, 6 doubled backslashes made single, 7 "//" made "/"; other codes: the path.
std::string ExtractPathPart(const std::string& path, std::int64_t code);

void RunConvertPath(ScriptRun& run);
void RunExtractPath(ScriptRun& run);

}  // namespace engine
