#pragma once

#include <string>

// What runs around file-system and process actions: the registry view of the other platform
// and two hooks that have nothing to do on this one.
namespace engine {

inline constexpr int kRegistryView32 = 512;
inline constexpr int kRegistryView64 = 256;

// Before an action that asks for the 64-bit view: 512 for "Win32" bitness, else 256; 0 on a
// system that is not 64-bit.
void SelectRegistryView(const std::string& nativeBitness);
// After it: 512, or 0 on a system that is not 64-bit.
void RestoreRegistryView();
int RegistryViewFlags();

// fromThread is false for the interpreter and the spooler, true for uninstall and the workers.
void BeginActionHook(bool fromThread);
void EndActionHook(bool fromThread);

// Runs the end hook however the action is left.
class ActionHookScope {
 public:
  explicit ActionHookScope(bool fromThread) : fromThread_(fromThread) {
    BeginActionHook(fromThread_);
  }
  ~ActionHookScope() { EndActionHook(fromThread_); }
  ActionHookScope(const ActionHookScope&) = delete;
  ActionHookScope& operator=(const ActionHookScope&) = delete;

 private:
  bool fromThread_;
};

}  // namespace engine
