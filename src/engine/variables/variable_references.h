#pragma once

#include <string>
#include <string_view>

namespace engine {

// The name when the text is exactly one placeholder ("$TARGETDIR$" gives "TARGETDIR"); empty for
// anything else (a bare name, "$A", "$A$$B$", "$$").
std::string VariableNameOf(std::string_view text);

// For the script checker. With referenceOnly: false only when the text is one placeholder of an
// undefined variable. Without: whether the variable named inside the placeholder, or else by the
// text itself, is defined.
bool CheckVariableReference(std::string_view text, bool referenceOnly);

}  // namespace engine
