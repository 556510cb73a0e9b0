#pragma once

#include <string>

#include "utils/line_reader.h"
#include "utils/runtime_messages.h"

// The runtime message file of a language ("shared.translations.<language>" in the support
// folder): one block of 126 message lines, then any number of blocks each headed by a line with
// a language name.
namespace utils {

inline constexpr int kMessageBlockLines = 126;

// Reads the next message block into every slot of table, in the file's own order of slots. Lines
// missing at the end of the text leave their slots empty.
void ReadMessageBlock(LineReader& lines, RuntimeMessageTable& table);

// Loads a runtime message file and publishes its texts at once: the first block, then named
// blocks until the one named "English" (any case) or the end of the file; the last block read is
// in force. IoError when the file cannot be read; the texts in force then stay as they were.
void LoadLanguageFile(const std::string& path);

}  // namespace utils
