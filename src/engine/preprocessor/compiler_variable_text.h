#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Compiler variables as a project holds them: one comma text of NAME=value items (the name is
// the text before the first "=", names compare ignoring case), and the small routines that set,
// load and expand them.
namespace engine {

// Every "#NAME#" of the text replaced by its value, pass after pass while the text still holds
// "#" and changes. A value that refers to itself raises RuntimeError once 64 passes are done or
// the text passes 1 MiB.
std::string ReplaceHashNames(std::string_view text, std::string_view compilerVariableText);

// ReplaceHashNames of "#" + name + "#".
std::string ExpandCompilerVariableName(std::string_view name,
                                       std::string_view compilerVariableText);
bool IsCompilerVariableDefined(std::string_view name, std::string_view compilerVariableText);

// The name inside a text that is exactly one "#NAME#" reference; empty otherwise.
std::string HashNameOf(std::string_view text);

// Replaces the first item of that name (ignoring case) by name=value, or appends it.
void SetCompilerVariable(std::string& compilerVariableText, std::string_view name,
                         std::string_view value);

// Refills the engine's CompilerVariables (name, value, name, value, ...) from the text.
void LoadCompilerVariables(std::string_view compilerVariableText);

// The value after the first name in CompilerVariables equal to the given one (ignoring case);
// empty when there is none. The readings give false or 0 for a value that is not one.
std::string CompilerVariableValue(std::string_view name);
bool CompilerVariableAsBoolean(std::string_view name);
std::int64_t CompilerVariableAsInteger(std::string_view name);

}  // namespace engine
