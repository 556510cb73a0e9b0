#pragma once

#include <mutex>

namespace engine {

// The one lock that guards the variable store. Recursive, so that an operation may call another
// one while holding it; taken for the length of one operation only and never across a wait or a
// UI call.
std::recursive_mutex& EngineLock();

}  // namespace engine
