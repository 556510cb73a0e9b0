#pragma once

#include <sys/types.h>

#include <string>

// The ".par" file: the action states of the installed product, one line each, in pairs (name,
// value), kept beside the state file in the installed copy.
namespace utils {
class SyncPoint;
}

namespace engine {

class ActionStates;

// The file's text: one pair per name, in the order the names first appear, with the value the
// name was given last. The states loaded from the file at the start of a maintenance run and
// the ones the run sets again name the same lines, so without this the file would grow with
// every run. A lone last line stays unless its name came before. A state holding a line break
// raises RuntimeError (it would read back as more lines); a first line that starts with a byte
// order mark gets another in front, which the reader skips.
std::string ActionStateFileText(const ActionStates& states);

// Replaces the file with ActionStateFileText atomically; a link in its place is refused
// (utils::ReplaceOwnedFile), at the SyncPoint when one is given. Raises IoError when it cannot
// be written.
void SaveActionStateFile(const std::string& path, const ActionStates& states, mode_t mode,
                         utils::SyncPoint* later = nullptr);

// Replaces the states with the file's lines (a byte-order mark passed over); a missing file
// changes nothing and answers false. A file of an odd number of lines is damaged: its last line is
// dropped (traced), so that the pairs the run adds stay pairs. Raises IoError when it exists but
// cannot be read.
bool LoadActionStateFile(const std::string& path, ActionStates& states);

}  // namespace engine
