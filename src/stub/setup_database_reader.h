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

// The items at places [first, end) of kDatabaseItems. Items before first must be lists.
struct DatabasePart {
  size_t first = 0;
  size_t end = kDatabaseItems.size();
};

// A part read from a file, and where its items start and end in the file (byte offsets).
struct DatabasePartRead {
  DatabaseFile file;
  size_t start = 0;
  size_t end = 0;
};

// The same for a database read a piece at a time: a long script's database is never held
// whole beside the lists read from it.
DatabaseFile ParseSetupDatabase(const DatabasePieceReader& read, std::string_view origin);

// The same for a part of the database, so that two threads can read two parts of one file: a
// part that starts later passes over the lists before it without keeping them. Its items are
// read and checked as in a whole read; the other items stay empty. With parameters given, the
// parameters (item 3) go there, handed over to another thread as they are read, and the file's
// list stays empty; the caller ends the hand-over.
DatabasePartRead ParseSetupDatabasePart(const DatabasePieceReader& read, std::string_view origin,
                                        DatabasePart part, const ItemsReadHook& afterItem = nullptr,
                                        utils::TextListHandOver* parameters = nullptr);

// Moves the part's items from one file into another.
void MoveDatabaseItems(DatabaseFile& from, DatabaseFile& into, DatabasePart part);

}  // namespace stub
