#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialogs {

// The name of the variable a control's Hint binds it to, upper-cased: the Hint as it stands, or
// the name inside it when it is written as "$NAME$". Binding, the change handlers and the
// refreshes all use this one reading, so input reaches the variable that binding read from.
// Empty for an empty Hint: such a control is not bound and its handlers write nothing.
std::string BoundVariableName(std::string_view hint);

// The expanded value of the variable a name (bare or as "$NAME$") names; empty when it is not
// defined (`ResolveVariableReference`).
std::string ResolveVariableReference(std::string_view name);
// The same, but nothing when the variable is not defined (the "$PELKNX$" case: the control keeps
// what it has).
std::optional<std::string> ResolveVariableReferenceOrNothing(std::string_view name);

}  // namespace dialogs
