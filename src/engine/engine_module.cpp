#include "engine/engine_module.h"

#include "engine/engine_globals.h"
#include "engine/variables/engine_lock.h"
#include "engine/variables/variable_store.h"

namespace engine {

void EngineInitialization() {
  EngineLock();  // created on first use; made here, before any thread can race for it
  ClearVariables();
}

void EngineFinalization() {
  ClearVariables();
  ResetGlobals();
}

}  // namespace engine
