#pragma once

// Start and end of the engine module: the entry point calls EngineInitialization before anything
// else and EngineFinalization after the script lists are freed.
namespace engine {

// Creates the engine lock and the variable store, empty.
void EngineInitialization();

// Empties the variable store, the persisted names and the engine's start-up and database
// globals.
void EngineFinalization();

}  // namespace engine
