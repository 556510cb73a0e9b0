#pragma once

#include <string_view>

namespace utils {

// True for the property names of dialog forms that are passed over when properties are handled
// by name: a fixed list of names, and every name that contains one of a few parts ("On" of the
// event handlers, "Hint", "Tab", ...). Compared with letter case, so "Font" is not skipped.
bool IsSkippedDialogProperty(std::string_view name);

}  // namespace utils
