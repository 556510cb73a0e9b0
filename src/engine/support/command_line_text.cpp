/*
 * Joins the process arguments into one text, each ending in the "$NEWLINE$" marker.
 */
#include "engine/support/command_line_text.h"

#include "utils/locations.h"

namespace engine {

std::string BuildCommandLineText() {
  std::string text;
  for (int i = 1; i <= utils::ProcessArgumentCount(); ++i)
    text += utils::StubParamStr(i) + "$NEWLINE$";
  return text;
}

}  // namespace engine
