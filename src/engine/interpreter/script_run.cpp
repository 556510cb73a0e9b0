#include "engine/interpreter/script_run.h"

namespace engine {

bool ScriptRun::IsCommentedOut(size_t line) const {
  return line < script_.commentFlags.size() && script_.commentFlags[line] == "C";
}

std::string ScriptRun::Field(size_t n) const { return FieldOf(CurrentLine(), n); }

std::string ScriptRun::FieldOf(size_t line, size_t n) const {
  return GetScriptParameter(parameters_, script_.keys.at(line), n);
}

}  // namespace engine
