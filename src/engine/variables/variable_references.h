#pragma once

#include <string>
#include <string_view>

namespace engine {

// The name when the text is exactly one placeholder ("$TARGETDIR$" gives "TARGETDIR"); empty for
// anything else (a bare name, "$A", "$A$$B$", "$$").
std::string VariableNameOf(std::string_view text);
std::string_view VariableNameIn(std::string_view text);  // the same, as a part of text

// For the script checker. With referenceOnly: false only when the text is one placeholder of an
// undefined variable. Without: whether the variable named inside the placeholder, or else by the
// text itself, is defined.
bool CheckVariableReference(std::string_view text, bool referenceOnly);
// The same against another table of names: exists(name) tells whether name is defined.
template <typename Exists>
bool CheckVariableReference(std::string_view text, bool referenceOnly, const Exists& exists) {
  const std::string_view name = VariableNameIn(text);
  if (referenceOnly) return name.empty() || exists(name);
  return exists(name.empty() ? text : name);
}

// The expanded value of the variable that the text names, as a placeholder ("$TARGETDIR$") or
// as a bare name; empty when there is no such variable.
std::string ResolveVariableReference(std::string_view text);
// The same, but "$PELKNX$" when there is no such variable, so that a caller can keep a text of
// its own.
std::string ResolveVariableReferenceOrMarker(std::string_view text);
inline constexpr const char* kNoVariableMarker = "$PELKNX$";

}  // namespace engine
