/*
 * Answers the "Get Native Settings" command. Field 2 gives a number code that picks one fact about
 * the machine, the user or the screen, and that fact's text is written to the variable named in
 * field 1. NativeSetting maps each code to where its answer comes from. GetNativeSettings reads
 * the fields and stores the answer, and RegisterNativeSettingsCommand enters that handler in the
 * command table under the command's name.
 */
#include <unistd.h>

#include <cstdio>

#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "engine/variables/variable_store.h"
#include "ui/screen_info.h"
#include "utils/locale_language.h"
#include "utils/os_details.h"
#include "utils/truth_values.h"
#include "utils/user_accounts.h"

namespace engine {
namespace {

// A floating-point value as a short decimal text ("16384", "12.5"); memory sizes and uptimes
// stay far below the size where an exponent would appear.
std::string FloatText(double value) {
  char text[64];
  // The 64-byte buffer is far larger than any %.15g output, which is at most a sign, 15 digits, a
  // point and a short exponent.
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

std::string NativeSetting(std::int64_t code) {
  utils::OSDetails os;
  utils::GetOSDetails(os);  // gathered once per run
  // The OS details are gathered before the switch on every call, even for codes that answer from
  // the screen or from variables.
  switch (code) {
    case 0:
      // Code 0 answers the upper-case truth text of whether the effective user id is 0, the
      // superuser.
      return utils::BoolToUpperText(::geteuid() == 0);
    case 1:
      // The figure is multiplied by 1024 twice, so a physicalMemoryGB of 16 gives 16777216.
      return FloatText(os.physicalMemoryGB * 1024 * 1024);
    case 2:
      return std::to_string(ui::PrimaryScreenInfo().height);
    case 3:
      return std::to_string(ui::PrimaryScreenInfo().width);
    case 4:
      return std::to_string(ui::PrimaryScreenInfo().colorDepth);
    case 5:
      return std::to_string(ui::PrimaryScreenInfo().verticalPixelsPerInch);
    case 6:
      return std::to_string(ui::PrimaryScreenInfo().horizontalPixelsPerInch);
    case 7:
      return GetVariable("PLATFORM");
    case 8:
      return GetVariable("PLATFORMFULL");
    case 9:
      return os.versionText;
    case 10:
      return utils::UserLanguageCode();
    case 11:
      return os.userName;
    case 12:
      return utils::PrimaryGroupNameOf(os.userName);
    case 13:
      return os.hostName;
    case 14:
      return std::to_string(os.processorCount);
    case 15:
      return std::to_string(os.majorVersion);
    case 16:
      return std::to_string(os.minorVersion);
    case 17:
      return std::to_string(os.patchVersion);
    case 18:
      return os.fullUserName;
    case 19:
      return FloatText(os.uptime);
    // Any code outside 0 to 19, negative ones included, answers an empty text, and that empty text
    // is still written to the variable.
    default:
      return "";
  }
}

void GetNativeSettings(ScriptRun& run) {
  const std::int64_t code = IntegerField(run, 2);
  WriteResultVariable(RawField(run, 1), NativeSetting(code), run.command);
}

}  // namespace

void RegisterNativeSettingsCommand(CommandTable& table) {
  table.Set("Get Native Settings", GetNativeSettings);
}

}  // namespace engine
