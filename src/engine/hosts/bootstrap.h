#pragma once

namespace engine {

// Finds out who this run is (fresh installation, maintenance, upgrade) before the first line.
void BootStrap(bool redo);

}  // namespace engine
