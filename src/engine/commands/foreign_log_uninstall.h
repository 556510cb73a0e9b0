#pragma once

#include <array>
#include <string>

// The end of an uninstall that walked undo logs named by NATIVE_LOGGING rather than the
// product's own: those logs are deleted, and with them the revision folder that held them when
// they are the ones found at start-up.
namespace engine {

class ScriptRun;

// The native settings an "Apply Changes" keeps and gives back after the uninstall of foreign
// logs, which may have changed them.
class NativeSettingsMemo {
 public:
  NativeSettingsMemo();  // remembers the current values
  void Restore() const;  // defines them again with those values

 private:
  std::array<std::string, 5> values_;
};

// Whether the uninstall walked foreign logs: NATIVE_LOGGING is neither empty nor "FALSE".
bool UsesForeignNativeLogs();

// After a complete uninstall (answer 1): when the log base lies in another folder (any case)
// than the one found at start-up (NATIVE_OLDLOG), its four log files go. In the same folder, the
// folder four levels above the base goes as a whole, but only when it is exactly the product's
// revision folder in the engine cache root holding a setup bundle copy; otherwise again only the
// four log files, with a trace line. The settings are given back whatever the answer.
void FinishForeignLogUninstall(const ScriptRun& run, int answer, const NativeSettingsMemo& memo);

}  // namespace engine
