#include "engine/hosts/bootstrap.h"

namespace engine {

// Stand-in until the bootstrap is built: every run is a fresh installation and nothing is set.
void BootStrap(bool /*redo*/) {}

}  // namespace engine
