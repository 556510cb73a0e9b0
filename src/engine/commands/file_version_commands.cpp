#include <limits>

#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "utils/errors.h"
#include "utils/file_version.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

constexpr std::int64_t kLargestPart = std::numeric_limits<std::uint32_t>::max();

// A part followed by a dot must be a number of 0 to 2^32-1 (else the conversion error); the last
// part counts 0 when it is none; missing parts count 0.
utils::FileVersion ParseReferenceVersion(const std::string& text) {
  utils::FileVersion version{};
  std::string rest = text;
  for (size_t i = 0; i < version.size() && !rest.empty(); ++i) {
    const size_t dot = rest.find('.');
    if (dot == std::string::npos) {
      try {
        const std::int64_t value = StrictInteger(rest);
        if (value >= 0 && value <= kLargestPart) version[i] = static_cast<std::uint32_t>(value);
      } catch (const utils::RuntimeError&) {
        // counts 0
      }
      break;
    }
    const std::string part = rest.substr(0, dot);
    const std::int64_t value = StrictInteger(part);
    if (value < 0 || value > kLargestPart)
      throw utils::RuntimeError("\"" + part + "\" is not a valid integer value.");
    version[i] = static_cast<std::uint32_t>(value);
    rest.erase(0, dot + 1);
  }
  return version;
}

utils::FileVersion VersionOf(const std::string& path) {
  utils::FileVersion version{};
  utils::GetFileVersion(path, version);  // without version information: 0.0.0.0
  return version;
}

// TRUE when the file is newer than the reference (the same version is not).
void CheckFileVersion(ScriptRun& run) {
  const utils::FileVersion installed = VersionOf(CleanedField(run, 2));
  const utils::FileVersion reference = TruthField(run, 3)
                                           ? VersionOf(CleanedField(run, 4))
                                           : ParseReferenceVersion(ExpandedField(run, 5));
  WriteResultVariable(RawField(run, 1), utils::BoolToUpperText(installed > reference), run.command);
}

void GetFileVersion(ScriptRun& run) {
  const utils::FileVersion version = VersionOf(CleanedField(run, 1));
  WriteResultVariable(ReferencedName(RawField(run, 2)), utils::FileVersionText(version),
                      run.command);
}

}  // namespace

void RegisterFileVersionCommands(CommandTable& table) {
  table.Set("Check File Version", CheckFileVersion);
  table.Set("Get File Version", GetFileVersion);
}

}  // namespace engine
