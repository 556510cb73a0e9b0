#include "engine/variables/command_line_protection.h"

#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// Names stand at the even positions of the pair lists (NAME, value, NAME, value, ...).
bool NameIsListed(const std::vector<std::string>& pairs, std::string_view upperName) {
  if (pairs.empty()) return false;
  // Asked on every write: an ASCII name is told apart from an ASCII one of another length
  // without comparing them.
  const bool asciiName = utils::IsAsciiText(upperName);
  for (size_t i = 0; i < pairs.size(); i += 2) {
    const std::string& listed = pairs[i];
    if (asciiName && listed.size() != upperName.size() && utils::IsAsciiText(listed)) continue;
    if (utils::SameText(listed, upperName)) return true;
  }
  return false;
}

}  // namespace

bool IsProtectedFromScript(std::string_view upperName, std::string_view sourceTag) {
  const EngineGlobals& g = Globals();
  if (g.silentMode && sourceTag != kInjectAssignmentsTag &&
      NameIsListed(g.commandLineAssignments, upperName))
    return true;
  return sourceTag != kInjectOverridesTag && NameIsListed(g.commandLineOverrides, upperName);
}

}  // namespace engine
