#pragma once

#include <string>
#include <vector>

#include "engine/script_lists.h"

namespace engine {

// The header of line lineIndex, appended to out. The forms below answer it whatever lists they
// are given, so a run's unset action states keep only a range of lines (ActionStates).
void AppendLineHeader(std::string& out, size_t lineIndex);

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

// Action properties are kept by the action states alone on this system: this does nothing, so
// the command-header pass does not call it for every line.
void SetActionProperty(const std::string& name, const std::string& value);

}  // namespace engine
