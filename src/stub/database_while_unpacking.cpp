#include "stub/database_while_unpacking.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/checker/compile_script.h"

namespace stub {

engine::SetupDatabase ReadDatabaseWithCopy(const DatabasePieceReader& read,
                                           utils::NewPrivateFile& copied,
                                           const std::string& copyPath) {
  const DatabasePieceReader readAndCopy = [&](char* buffer, size_t size) {
    const size_t n = read(buffer, size);
    copied.Write(std::string_view(buffer, n));
    return n;
  };
  DatabaseFile file = ParseSetupDatabase(readAndCopy, copyPath);
  char rest[4096];  // whatever follows the last item is copied too
  while (readAndCopy(rest, sizeof rest) > 0) {
  }
  copied.Close();
  return std::move(file.data);
}

namespace {

// The first three lists (commands, keys, parameters) hold most of the file; the items after
// them, a few more lines per script line, are read beside them.
constexpr DatabasePart kFirstLists{0, 3};
constexpr DatabasePart kRest{3, kDatabaseItems.size()};

}  // namespace

DatabaseReadWhileUnpacking::DatabaseReadWhileUnpacking(std::string databasePath,
                                                       std::string copyPath)
    : copyPath_(std::move(copyPath)),
      parsed_(databasePath, kDatabaseReadLimit),
      restParsed_(databasePath, kDatabaseReadLimit),
      copied_(databasePath, kDatabaseReadLimit) {
  parser_ = std::thread([this] { Parse(); });
  try {
    restParser_ = std::thread([this] { ParseRest(); });
    copier_ = std::thread([this] { Copy(); });
  } catch (...) {
    WriterEnded(false);
    if (!restParser_.joinable()) ParseEnded();  // the indexer may wait for it
    JoinAll();
    throw;
  }
}

DatabaseReadWhileUnpacking::~DatabaseReadWhileUnpacking() {
  if (!parser_.joinable()) return;
  WriterEnded(false);
  JoinAll();
  if (copyWritten_) ::unlink(copyPath_.c_str());
}

void DatabaseReadWhileUnpacking::JoinAll() {
  parser_.join();  // first: it may start the indexer
  for (std::thread* thread : {&restParser_, &copier_, &indexer_})
    if (thread->joinable()) thread->join();
}

void DatabaseReadWhileUnpacking::WriterEnded(bool succeeded) {
  parsed_.WriterEnded(succeeded);
  restParsed_.WriterEnded(succeeded);
  copied_.WriterEnded(succeeded);
}

void DatabaseReadWhileUnpacking::Parse() {
  try {
    lists_ = ParseSetupDatabasePart(
        [this](char* buffer, size_t size) { return parsed_.Read(buffer, size); }, copyPath_,
        kFirstLists,
        [this](int item, DatabaseFile& file) {
          if (item == kKeyItem) StartIndexer(file);
          if (item == kParameterItem) parameterEntries_.End(true);
        },
        &parameterEntries_);
  } catch (...) {
    lists_.reset();  // the caller reads anew and reports what fails then
  }
  parameterEntries_.End(false);  // the indexer stops, unless the parameters were read whole
}

void DatabaseReadWhileUnpacking::ParseRest() {
  try {
    rest_ = ParseSetupDatabasePart(
        [this](char* buffer, size_t size) { return restParsed_.Read(buffer, size); }, copyPath_,
        kRest,
        [this](int item, DatabaseFile& file) {
          if (item == kCommentFlagItem) TakeCommentFlags(file);
        });
    char rest[4096];  // up to the file's end, to see that the archiver wrote no more
    while (restParsed_.Read(rest, sizeof rest) > 0) {
    }
  } catch (...) {
    rest_.reset();
  }
  ParseEnded();
}

void DatabaseReadWhileUnpacking::TakeCommentFlags(DatabaseFile& file) {
  const std::lock_guard lock(progressMutex_);
  script_.commentFlags = std::move(file.data.script.commentFlags);
  commentFlagsTaken_ = true;
  progressChanged_.notify_all();
}

void DatabaseReadWhileUnpacking::ParseEnded() {
  const std::lock_guard lock(progressMutex_);
  parseEnded_ = true;
  progressChanged_.notify_all();
}

// The commands and keys (items 1 and 2) are read before the parameters: the index is sized for
// the keys, and the lines are prepared once it stands. The reader never looks at those two lists
// again; they go back into the database when the threads are done.
void DatabaseReadWhileUnpacking::StartIndexer(DatabaseFile& file) {
  script_.commands = std::move(file.data.script.commands);
  script_.keys = std::move(file.data.script.keys);
  indexer_ = std::thread([this] { IndexAndPrepare(); });
}

void DatabaseReadWhileUnpacking::IndexAndPrepare() {
  try {
    // The index is what the main thread waits for: it is built as the parameters come, while
    // the lines' commands and the room the steps after the read fill (their fresh memory most
    // of all) are prepared beside it, on a thread of their own joined before the key places.
    const size_t slices = engine::ScriptLineSlices(script_.keys.size());
    engine::PreparedLines prepared;
    std::exception_ptr preparationFailed;
    const auto prepare = [&] {
      try {
        prepared = engine::PrepareLineCommands(script_.commands, script_.keys.size(), slices);
        engine::ProvideLineRoom(prepared);
      } catch (...) {
        preparationFailed = std::current_exception();
      }
    };
    std::jthread preparer;  // joined before the index is left, also when it fails
    try {
      preparer = std::jthread(prepare);
    } catch (const std::system_error&) {
      prepare();
    }
    engine::ParameterIndex index(script_.keys.size());
    size_t indexed = 0;
    while (parameterEntries_.ReadMore(indexed, [&](utils::TextListView entries, size_t from,
                                                   size_t to) { index.Add(entries, from, to); })) {
    }
    if (!parameterEntries_.Whole()) return;
    engine::ParameterLists lists;
    lists.emplace_back(parameterEntries_.Take(), std::move(index));
    if (preparer.joinable()) preparer.join();
    if (preparationFailed) std::rethrow_exception(preparationFailed);
    engine::PlaceLineKeys(prepared, script_.keys, lists, slices);
    preparedLines_ = std::move(prepared);
    preparedLines_->check = Check(lists);
    parameters_ = std::move(lists.front());
  } catch (...) {
    // Indexed and prepared anew by the caller, which reports what fails then.
  }
}

std::optional<engine::CheckOutcome> DatabaseReadWhileUnpacking::Check(
    const engine::ParameterLists& lists) {
  {
    std::unique_lock lock(progressMutex_);
    progressChanged_.wait(lock, [this] { return commentFlagsTaken_ || parseEnded_; });
    if (!commentFlagsTaken_) return std::nullopt;
  }
  // Only a script with includes asks for their levels, which come near the file's end.
  const engine::IncludeLevelsSource includeLevels = [this]() -> const utils::TextList& {
    static const utils::TextList kNone;
    std::unique_lock lock(progressMutex_);
    progressChanged_.wait(lock, [this] { return parseEnded_; });
    return rest_ ? rest_->file.data.includeLevels : kNone;  // none: the whole read is dropped
  };
  try {
    return engine::CheckScript(script_, lists, *preparedLines_, includeLevels, 0,
                               std::exchange(preparedLines_->room.checkEnds, {}));
  } catch (...) {
    return std::nullopt;  // checked anew on the main thread, which reports what fails then
  }
}

void DatabaseReadWhileUnpacking::Copy() {
  try {
    utils::NewPrivateFile copy(copyPath_);
    constexpr size_t kPiece = size_t{1} << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    while (const size_t n = copied_.Read(buffer.get(), kPiece))
      copy.Write(std::string_view(buffer.get(), n));
    copy.Close();
    copyWritten_ = true;
  } catch (...) {
    // The copy removed itself; the caller writes it anew.
  }
}

std::optional<DatabaseAndParameters> DatabaseReadWhileUnpacking::TakeAfterSuccess() {
  WriterEnded(true);
  JoinAll();
  // The threads read the file the archiver left, all of it, and the two parts meet.
  if (lists_ && rest_ && lists_->end == rest_->start && parameters_ && preparedLines_ &&
      copyWritten_ && parsed_.ReadStartOfFile() && restParsed_.ReadWholeFile() &&
      copied_.ReadWholeFile()) {
    MoveDatabaseItems(rest_->file, lists_->file, kRest);
    engine::SetupDatabase& database = lists_->file.data;
    database.script.commands = std::move(script_.commands);
    database.script.keys = std::move(script_.keys);
    database.script.commentFlags = std::move(script_.commentFlags);
    return DatabaseAndParameters{std::move(database), std::move(*parameters_),
                                 std::move(*preparedLines_)};
  }
  if (copyWritten_) ::unlink(copyPath_.c_str());
  return std::nullopt;
}

}  // namespace stub
