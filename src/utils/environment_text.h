#pragma once

#include <string>

// Environment variables written into paths and texts: "%NAME%" (any letter case) and "$NAME".
namespace utils {

// Replaces "%name%" (name ignoring case) and "$name" (exact case) by the value of the
// environment variable. With a "$" in the text, longer names are tried before shorter names
// that begin them ($HOMEBREW_PREFIX before $HOME). Unknown names stay as they are.
std::string ExpandEnvironmentText(const std::string& text);

// The "$name" form alone; ignoreCase chooses whether the name must match in case.
std::string ExpandDollarVariables(const std::string& text, bool ignoreCase);

// A path with its environment references expanded.
std::string ExpandPathText(const std::string& path);

}  // namespace utils
