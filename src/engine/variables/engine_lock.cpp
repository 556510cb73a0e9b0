/*
 * Hands out one function-local recursive mutex, created on first call and shared by all callers.
 */
#include "engine/variables/engine_lock.h"

namespace engine {

std::recursive_mutex& EngineLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace engine
