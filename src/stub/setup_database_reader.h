#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/setup_database.h"
#include "stub/setup_database_format.h"
#include "utils/text_list_hand_over.h"

namespace stub {

// The largest database file read: some 13 million script lines. The database comes from the
// setup's own bundle; its lists grow with the script, which the runtime runs whatever its length.
inline constexpr size_t kDatabaseReadLimit = size_t{1} << 30;

// Reads the setup database file at path. Raises utils::IoError when the file cannot be read,
// when an integer item holds no valid number, when the product or revision code is not one
// plain path name (they name folders and files), and when the file ends inside a list or before
// the last required item; a missing build date reads as empty.
engine::SetupDatabase ReadSetupDatabase(const std::string& path);

// The same for a database already in memory, keeping the items the runtime does not use.
// origin names the database in error messages.
DatabaseFile ParseSetupDatabase(std::string_view content, std::string_view origin);

// Puts at most size bytes of the database into buffer and answers how many; 0 at its end.
using DatabasePieceReader = std::function<size_t(char* buffer, size_t size)>;

// Called after each item is read with the item's number (item 8's rows each once) and the file
// read so far; it may take the items read until then out of the file.
using ItemsReadHook = std::function<void(int itemNumber, DatabaseFile& file)>;

// The same for a database read a piece at a time: a long script's database is never held
// whole beside the lists read from it. With parameters given, the parameters (item 3) go there,
// handed over to another thread as they are read, and the file's list stays empty; the caller
// ends the hand-over.
DatabaseFile ParseSetupDatabase(const DatabasePieceReader& read, std::string_view origin,
                                const ItemsReadHook& afterItem = nullptr,
                                utils::TextListHandOver* parameters = nullptr);

}  // namespace stub
