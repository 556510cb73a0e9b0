#pragma once

#include <string>

namespace engine {

// The form file of a wizard dialog in the support folder: SupportFolder + name + ".lfm".
std::string DialogFilePath(const std::string& dialogName);

}  // namespace engine
