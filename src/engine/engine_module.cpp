/*
 * Both start and end empty the variable store. Only the end also resets the engine globals.
 */
#include "engine/engine_module.h"

#include "engine/engine_globals.h"
#include "engine/variables/variable_store.h"

namespace engine {

void EngineInitialization() { ClearVariables(); }

void EngineFinalization() {
  ClearVariables();
  ResetGlobals();
}

}  // namespace engine
