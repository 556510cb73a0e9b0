#pragma once

#include <string>
#include <vector>

#include "engine/script_lists.h"

namespace engine {

// The header that names a script line in the action states ("A" + header, "P" + header + "_1")
// and in the spool context: the 0-based line index as decimal text.
std::string CommandHeader(const utils::TextList& commands, const utils::TextList& keys,
                          const ParameterLists& parameters, int lineIndex);

// The same, appended to out (for a pass over every line that keeps one buffer).
void AppendCommandHeader(std::string& out, const utils::TextList& commands,
                         const utils::TextList& keys, const ParameterLists& parameters,
                         int lineIndex);

// The same, for callers that also have the comment flags and the media blocks at hand.
std::string CommandHeaderEx(const utils::TextList& commands, const utils::TextList& keys,
                            const utils::TextList& commentFlags, const utils::TextList& mediaBlocks,
                            const ParameterLists& parameters, int lineIndex);

// Action properties are kept by the action states alone on this system; the interpreter still
// reports them here ("A" + header with TRUE/FALSE, "P" + header + "_1" with a folder), and
// nothing is done with them.
void SetActionProperty(const std::string& name, const std::string& value);

}  // namespace engine
