#pragma once

#include <string>
#include <string_view>

namespace engine {

// The text of a script line in the current language: row 1 or 2 of the line's translation key
// in the loaded translations; the text unchanged when there is none (or the text was changed
// after the translation was made, in the default mode "NEWONLY").
std::string TranslateScriptText(std::string_view text, std::string_view key, int row);

// A path field: variables expanded, then every "//" made "/".
std::string CleanPath(std::string_view text);
// As CleanPath, but a "//" right after a URL scheme ("https://", "file://") stays.
std::string CleanPathKeepingSchemes(std::string_view text);

}  // namespace engine
