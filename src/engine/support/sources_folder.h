#pragma once

#include <string>

// The setup's sources (its data files) are known by a marker file in the data folder, named by
// the original product code.
namespace engine {

// The marker lies in the current data folder.
bool SourcesPresent(const std::string& marker);

// A folder the user chose holds the sources when the marker lies in it or in its "data"
// sub-folder; the data folder then becomes that folder (with a trailing "/").
bool TakeSourcesFolder(const std::string& chosen, const std::string& marker);

}  // namespace engine
