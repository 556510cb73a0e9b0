#include "engine/variables/command_line_protection.h"

#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// The first byte of a name for the quick test below; 0x80 (no quick test) for an empty one.
unsigned char FirstByte(std::string_view name) {
  return name.empty() ? 0x80 : static_cast<unsigned char>(name.front());
}

// A listed name and a written one whose first letters agree: ASCII names of other lengths
// differ, any other pair is compared ignoring case. Kept apart from the quick test below, which
// then needs no registers saved.
[[gnu::noinline]] bool SameListedName(const std::string& listed, std::string_view upperName) {
  if (listed.size() != upperName.size() && utils::IsAsciiText(upperName) &&
      utils::IsAsciiText(listed))
    return false;
  return utils::SameText(listed, upperName);
}

// Names stand at the even positions of the pair lists (NAME, value, NAME, value, ...).
bool NameIsListed(const std::vector<std::string>& pairs, std::string_view upperName) {
  // Asked on every write, so most names are told apart by their first letters alone: two ASCII
  // ones that differ in more than the case bit.
  const unsigned char first = FirstByte(upperName);
  for (size_t i = 0; i < pairs.size(); i += 2) {
    const std::string& listed = pairs[i];
    const unsigned char other = FirstByte(listed);
    if (((first | other) & 0x80) == 0 && (first | 0x20) != (other | 0x20)) continue;
    if (SameListedName(listed, upperName)) return true;
  }
  return false;
}

}  // namespace

bool IsProtectedFromScript(std::string_view upperName, std::string_view sourceTag) {
  const EngineGlobals& g = Globals();
  if (g.silentMode && !g.commandLineAssignments.empty() && sourceTag != kInjectAssignmentsTag &&
      NameIsListed(g.commandLineAssignments, upperName))
    return true;
  return !g.commandLineOverrides.empty() && sourceTag != kInjectOverridesTag &&
         NameIsListed(g.commandLineOverrides, upperName);
}

}  // namespace engine
