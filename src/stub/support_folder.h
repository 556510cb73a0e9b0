#pragma once

#include <string>

namespace stub {

// Creates the run's support folder below tempPath (which ends with "/"): the first of zelt1,
// zelt2, ... that does not exist yet, each candidate taken with one atomic mkdir (owner-only),
// so two runs can never share one. Answers its path with a trailing "/". Raises utils::IoError
// when no candidate can be created.
std::string CreateSupportFolder(const std::string& tempPath);

// Removes the support folder and everything below it (links are removed, never followed).
void RemoveSupportFolder(const std::string& supportFolder);

}  // namespace stub
