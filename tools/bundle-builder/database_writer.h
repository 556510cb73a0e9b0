#pragma once

#include <string>

#include "stub/setup_database_format.h"

namespace bundle {

// The database as the runtime reads it: all 25 items, LF line ends, no byte order mark, a lone
// "$" parameter field written as "$DOLLAR$". Raises utils::RuntimeError for a value the format
// cannot carry (a line break, a lone "$" in another list, a parameter field that would read
// back as "$").
std::string FormatSetupDatabase(const stub::DatabaseFile& file);

// Writes FormatSetupDatabase(file) to path; utils::IoError when it cannot be written.
void WriteSetupDatabase(const stub::DatabaseFile& file, const std::string& path);

}  // namespace bundle
