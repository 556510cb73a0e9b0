#include <cstdlib>

#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/hosts/native_product_state.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/command_line_text.h"
#include "engine/support/shell_refresh.h"
#include "utils/processes.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

// The script ends whether or not the system accepted the restart.
void RebootAndEnd(ScriptRun& run) {
  utils::RebootComputer();
  run.EndLoop();
}

// The last TRUE field wins; none leaves the bitness as it is.
void Set64BitMode(ScriptRun& run) {
  const bool win32 = TruthField(run, 1);
  const bool ia64 = TruthField(run, 2);
  const bool x64 = TruthField(run, 3);
  if (win32) run.nativeBitness = "Win32";
  if (ia64) run.nativeBitness = "ia64";
  if (x64) run.nativeBitness = "x64";
}

void IsNativeSetupInstalled(ScriptRun& run) {
  const bool installed = GetNativeProductStates().QueryNativeProductState(CleanedField(run, 1)) ==
                         kNativeProductInstalled;
  WriteTaggedVariable(RawField(run, 2), utils::BoolToUpperText(installed),
                      "NativeQueryProductState");
}

// The value of the environment variable of exactly that name; an unknown name answers "$" and
// the name (never the value of a variable whose name merely begins it). An empty name answers
// the program's arguments.
std::string EnvironmentValue(const std::string& name) {
  if (name.empty()) return BuildCommandLineText();
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::string(value) : "$" + name;
}

void GetEnvironment(ScriptRun& run) {
  WriteResultVariable(ReferencedName(RawField(run, 2)), EnvironmentValue(ExpandedField(run, 1)),
                      run.command);
}

}  // namespace

void RegisterSystemCommands(CommandTable& table) {
  table.Set("Reboot Computer", RebootAndEnd);
  table.Set("Reboot and Resume", RebootAndEnd);
  table.Set("Reboot and Login", RebootAndEnd);
  table.Set("Set 64 Bit Mode", Set64BitMode);
  table.Set("Is Native Setup Installed", IsNativeSetupInstalled);
  table.Set("Get Environment", GetEnvironment);
  table.Set("Refresh Shell", [](ScriptRun&) { RefreshShell(); });
}

}  // namespace engine
