#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/interpreter/prepared_lines.h"
#include "engine/script_lists.h"
#include "engine/setup_database.h"
#include "stub/setup_database_reader.h"
#include "utils/file_ops.h"
#include "utils/growing_file_reader.h"
#include "utils/text_list_hand_over.h"

namespace stub {

// Reads the database from a piece reader into its lists and writes every byte read, up to the
// file's end, to copied, the new owner-only file at copyPath, which it closes: the database is
// read once and never held whole in memory. Raises as ParseSetupDatabase does and when the copy
// cannot be written.
engine::SetupDatabase ReadDatabaseWithCopy(const DatabasePieceReader& read,
                                           utils::NewPrivateFile& copied,
                                           const std::string& copyPath);

// The database, the parameter store made of its script parameters (which the database then no
// longer holds) and its script's lines prepared for a run with that store alone.
struct DatabaseAndParameters {
  engine::SetupDatabase database;
  engine::ParameterStore parameters;
  engine::PreparedLines preparedLines;
};

// Reads the database into its lists and writes its owner-only copy while the archiver is still
// unpacking it: one thread reads the first lists (commands, keys, parameters), a second the
// items after them (it passes over the first lists unread), a third writes the copy, and a
// fourth indexes the script parameters while they are read, as the reader hands them over in
// pieces, then prepares the script's lines for the run (PrepareLines) and, once the comment
// flags are read, checks the script (CheckScript). So a long script's database is read, copied,
// indexed, its lines prepared and checked almost as soon as the archiver ends.
class DatabaseReadWhileUnpacking {
 public:
  DatabaseReadWhileUnpacking(std::string databasePath, std::string copyPath);
  // Tells the threads that the archiver failed, unless told otherwise, and waits for them.
  ~DatabaseReadWhileUnpacking();
  DatabaseReadWhileUnpacking(const DatabaseReadWhileUnpacking&) = delete;
  DatabaseReadWhileUnpacking& operator=(const DatabaseReadWhileUnpacking&) = delete;

  // After the archiver succeeded: waits for the threads and answers the database and its
  // parameter store, with the copy written, or nothing (and no copy) when the read or the copy
  // failed in any way or did not see the whole file as the archiver left it; the caller then reads
  // it again from the start as usual, which also raises the usual errors.
  std::optional<DatabaseAndParameters> TakeAfterSuccess();

 private:
  void Parse();
  void ParseRest();
  void Copy();
  void StartIndexer(DatabaseFile& file);
  void IndexAndPrepare();
  void TakeCommentFlags(DatabaseFile& file);
  void ParseEnded();
  // The check's outcome for the prepared lines, or nothing when the parse failed first.
  std::optional<engine::CheckOutcome> Check(const engine::ParameterLists& lists);
  void WriterEnded(bool succeeded);
  void JoinAll();

  std::string copyPath_;
  utils::GrowingFileReader parsed_;
  utils::GrowingFileReader restParsed_;
  utils::GrowingFileReader copied_;
  std::optional<DatabasePartRead> lists_;  // the first lists
  std::optional<DatabasePartRead> rest_;   // the items after them
  std::optional<engine::ParameterStore> parameters_;
  std::optional<engine::PreparedLines> preparedLines_;
  // The commands, keys and comment flags, taken out of the database being read while the
  // indexer prepares and checks the lines; put back after.
  engine::ScriptLists script_;
  // The second parser's progress as the indexer waits for it: the comment flags taken, its parse
  // over (rest_ final).
  std::mutex progressMutex_;
  std::condition_variable progressChanged_;
  bool commentFlagsTaken_ = false;
  bool parseEnded_ = false;
  utils::TextListHandOver parameterEntries_;  // the parser's to the indexer
  bool copyWritten_ = false;
  std::thread parser_;
  std::thread restParser_;
  std::thread copier_;
  std::thread indexer_;  // started by the parser; also prepares the lines
};

}  // namespace stub
