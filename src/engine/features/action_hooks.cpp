#include "engine/features/action_hooks.h"

#include <atomic>

#include "utils/processes.h"

namespace engine {
namespace {

// Written by the interpreter and native actions, read by the RunOnce routine of the undo logs.
std::atomic<int> registryViewFlags{0};

}  // namespace

void SelectRegistryView(const std::string& nativeBitness) {
  if (!utils::Is64BitSystem())
    registryViewFlags = 0;
  else
    registryViewFlags = nativeBitness == "Win32" ? kRegistryView32 : kRegistryView64;
}

void RestoreRegistryView() { registryViewFlags = utils::Is64BitSystem() ? kRegistryView32 : 0; }

int RegistryViewFlags() { return registryViewFlags; }

// Nothing to do on this system: no file-system redirection to switch around an action.
void BeginActionHook(bool /*fromThread*/) {}
void EndActionHook(bool /*fromThread*/) {}

}  // namespace engine
