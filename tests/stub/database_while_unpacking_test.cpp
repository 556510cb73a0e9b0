#include "stub/database_while_unpacking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bundle-builder/database_writer.h"
#include "engine/checker/compile_script.h"
#include "support/hang_guard.h"
#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

using namespace std::chrono_literals;

// A database of many lines, so that it is written in many pieces.
std::string LongDatabaseText() {
  stub::DatabaseFile file;
  file.data.productTitle = "Long";
  file.data.productCode = "LONG-CODE";
  file.data.revisionCode = "R7";
  file.data.buildMode = 3;
  file.data.buildDate = "2026-12-15";
  for (int line = 0; line < 5000; ++line) {
    const std::string key = "L" + std::to_string(line);
    file.data.script.keys.push_back(key);
    const char* commands[] = {"Set Variable", "Mathematics", "Ignore", "No Such Command"};
    file.data.script.commands.push_back(commands[line % 4]);
    file.data.script.commentFlags.push_back("");
    file.data.script.mediaBlocks.push_back("");
    file.data.sourceLocations.push_back("script.txt*" + std::to_string(line));
    file.data.includeLevels.push_back("0*0");
    for (const std::string& field : {key, std::string("NAME"), "value " + std::to_string(line)})
      file.data.scriptParameters.push_back(field);
  }
  return bundle::FormatSetupDatabase(file);
}

// Writes text to path a piece at a time, as the archiver does, starting a little later.
void WriteInPieces(const std::string& path, const std::string& text) {
  std::this_thread::sleep_for(10ms);
  std::ofstream out(path, std::ios::binary);
  for (size_t at = 0; at < text.size(); at += 4096) {
    out << text.substr(at, 4096) << std::flush;
    std::this_thread::sleep_for(1ms);
  }
}

TEST(DatabaseReadWhileUnpacking, ReadsTheDatabaseAndWritesTheCopyWhileItIsUnpacked) {
  testing_support::HangGuard guard(std::chrono::seconds(60), "the read while unpacking");
  testing_support::TempDir dir;
  const std::string text = LongDatabaseText();
  stub::DatabaseReadWhileUnpacking early(dir / "Long.msi", dir / "copy");
  WriteInPieces(dir / "Long.msi", text);
  const std::optional<stub::DatabaseAndParameters> read = early.TakeAfterSuccess();
  ASSERT_TRUE(read.has_value());
  const engine::SetupDatabase expected = stub::ReadSetupDatabase(dir / "Long.msi");
  EXPECT_EQ(read->database.script.keys, expected.script.keys);
  EXPECT_EQ(read->database.script.commands, expected.script.commands);
  EXPECT_EQ(read->database.sourceLocations, expected.sourceLocations);
  EXPECT_EQ(read->database.productTitle, "Long");
  // Every item as a read afterwards gives it; the parameters went to the store.
  stub::DatabaseFile beside, after;
  beside.data = read->database;
  after.data = expected;
  after.data.scriptParameters.clear();
  for (const auto& item : stub::kDatabaseItems)
    std::visit(
        [&](auto field) { EXPECT_EQ(field(beside), field(after)) << "item " << item.number; },
        item.field);
  EXPECT_EQ(read->parameters.Entries(), expected.scriptParameters);
  EXPECT_EQ(read->parameters.IndexOf("l4999"), 3u * 4999);
  // The lines prepared beside the read answer as those the run prepares itself.
  const engine::ParameterLists lists{engine::ParameterStore(expected.scriptParameters)};
  const engine::PreparedLines own =
      engine::PrepareLines(expected.script.commands, expected.script.keys, lists);
  const engine::PreparedLines& prepared = read->preparedLines;
  ASSERT_EQ(prepared.keyPlaces.size(), 5000u);
  ASSERT_EQ(prepared.commands.size(), 5000u);
  for (size_t line = 0; line < 5000; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(prepared.keyPlaces[line].store, 0u);
    EXPECT_EQ(prepared.keyPlaces[line].position, 3 * line);
    EXPECT_EQ(prepared.commands[line].entry, own.commands[line].entry);
    EXPECT_EQ(prepared.commands[line].ignore, line % 4 == 2);
  }
  EXPECT_NE(prepared.commands[1].entry, prepared.commands[0].entry);
  EXPECT_EQ(prepared.commands[3].entry, engine::CommandTable::kUnknown);
  EXPECT_EQ(testing_support::ReadTextFile(dir / "copy"), text);
  EXPECT_EQ(std::filesystem::status(dir / "copy").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A database whose parameters are handed over in many pieces, and grow their list several times,
// while the indexer works: keys and fields that differ in case only, repeated fields, lone "$"
// fields and a key that stands nowhere in the store.
std::string DatabaseForTheEarlyIndex(size_t lines) {
  stub::DatabaseFile file;
  for (size_t line = 0; line < lines; ++line) {
    // Every fifth key is an earlier line's key in lower case: its place is that line's.
    const std::string key =
        line % 5 == 4 ? "k" + std::to_string(line - 1) : "K" + std::to_string(line);
    file.data.script.keys.push_back(line == lines - 1 ? std::string("Nowhere") : key);
    file.data.script.commands.push_back(line % 2 == 0 ? "Set Variable" : "Mathematics");
    file.data.script.commentFlags.push_back("");
    file.data.script.mediaBlocks.push_back("");
    file.data.sourceLocations.push_back("script.txt*" + std::to_string(line));
    file.data.includeLevels.push_back("0*0");
    const std::string fields[] = {key, line % 3 == 0 ? "Name" : "NAME", "$",
                                  std::string(line % 40, 'v') + std::to_string(line % 1000)};
    for (const std::string& field : fields) file.data.scriptParameters.push_back(field);
  }
  return bundle::FormatSetupDatabase(file);
}

// The index built while the parameters are read answers every look-up as the one built after
// the whole read does, and the lines prepared with it match.
TEST(DatabaseReadWhileUnpacking, IndexesTheParametersWhileTheyAreReadAsAReadAfterwardsWould) {
  testing_support::HangGuard guard(std::chrono::seconds(120), "the read while unpacking");
  testing_support::TempDir dir;
  const std::string text = DatabaseForTheEarlyIndex(30000);
  stub::DatabaseReadWhileUnpacking early(dir / "Long.msi", dir / "copy");
  WriteInPieces(dir / "Long.msi", text);
  const std::optional<stub::DatabaseAndParameters> read = early.TakeAfterSuccess();
  ASSERT_TRUE(read.has_value());

  const engine::SetupDatabase late = stub::ReadSetupDatabase(dir / "Long.msi");
  const engine::ParameterStore& store = read->parameters;
  const engine::ParameterStore lateStore(late.scriptParameters, late.script.keys.size());
  ASSERT_EQ(store.Entries(), lateStore.Entries());
  ASSERT_EQ(store.Entries().size(), 4u * 30000);
  EXPECT_EQ(store.Entries()[2], "$");
  for (size_t at = 0; at < store.Entries().size(); ++at) {
    std::string entry(store.Entries()[at]);
    const size_t expected = lateStore.IndexOf(entry);
    ASSERT_EQ(store.IndexOf(entry), expected) << entry;
    std::transform(entry.begin(), entry.end(), entry.begin(), ::tolower);
    ASSERT_EQ(store.IndexOf(entry), expected) << entry;
    ASSERT_EQ(store.IndexOfNext(entry, at == 0 ? std::string::npos : at - 1), expected) << entry;
  }
  EXPECT_EQ(store.IndexOf("name"), 1u);
  EXPECT_EQ(store.IndexOf("k8"), 4u * 8);
  EXPECT_EQ(store.IndexOf("Nowhere"), std::string::npos);

  const engine::ParameterLists lists{lateStore};
  const engine::PreparedLines own =
      engine::PrepareLines(late.script.commands, late.script.keys, lists);
  const engine::PreparedLines& prepared = read->preparedLines;
  ASSERT_TRUE(prepared.Fits(read->database.script));
  for (size_t line = 0; line < own.keyPlaces.size(); ++line) {
    ASSERT_EQ(prepared.keyPlaces[line].position, own.keyPlaces[line].position) << line;
    ASSERT_EQ(prepared.commands[line].entry, own.commands[line].entry) << line;
  }
  EXPECT_EQ(prepared.keyPlaces[9].position, 4u * 8);
  EXPECT_EQ(prepared.keyPlaces.back().position, engine::LineKeyPlace::kNowhere);
}

// A script whose check needs the comment flags (a faulty line commented out), the include levels
// near the file's end (an include's result) and every line (the first fault stands deep in it).
stub::DatabaseFile DatabaseForTheCheck() {
  stub::DatabaseFile file;
  for (int line = 0; line < 5000; ++line) {
    const std::string key = "K" + std::to_string(line);
    std::vector<std::string> fields = {"NAME", "value"};
    std::string command = "Set Variable";
    if (line == 100 || line == 4000) {
      command = "Convert Path";  // of an unknown name: only the line not commented out fails
      fields = {"NOPE" + std::to_string(line), "1"};
    } else if (line == 200) {
      command = "Return from Include Script";  // its result is the next line's include file
      fields = {};
    } else if (line == 300) {
      command = "Convert Case";
      fields = {"RESULT", "0"};
    }
    file.data.script.keys.push_back(key);
    file.data.script.commands.push_back(command);
    file.data.script.commentFlags.push_back(line == 100 ? "C" : "");
    file.data.script.mediaBlocks.push_back("");
    file.data.sourceLocations.push_back("script.txt*" + std::to_string(line));
    file.data.includeLevels.push_back(line == 201 ? "RESULT*1" : "0*0");
    file.data.scriptParameters.push_back(key);
    for (const std::string& field : fields) file.data.scriptParameters.push_back(field);
  }
  return file;
}

// The check made beside the read reads the comment flags and, for an include's result, the
// include levels near the file's end, and answers as the check after the read does.
TEST(DatabaseReadWhileUnpacking, ChecksTheScriptBesideTheReadAsACheckAfterwardsWould) {
  testing_support::HangGuard guard(std::chrono::seconds(60), "the read while unpacking");
  const stub::DatabaseFile file = DatabaseForTheCheck();
  testing_support::TempDir dir;
  const std::string text = bundle::FormatSetupDatabase(file);
  stub::DatabaseReadWhileUnpacking early(dir / "Long.msi", dir / "copy");
  WriteInPieces(dir / "Long.msi", text);
  const std::optional<stub::DatabaseAndParameters> read = early.TakeAfterSuccess();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->database.script.commentFlags, file.data.script.commentFlags);
  const std::optional<engine::CheckOutcome>& check = read->preparedLines.check;
  ASSERT_TRUE(check.has_value());
  EXPECT_EQ(check->answer, 4000);
  EXPECT_EQ(check->message, "Variable not defined: NOPE4000");

  const engine::SetupDatabase late = stub::ReadSetupDatabase(dir / "Long.msi");
  const engine::ParameterLists lists{engine::ParameterStore(late.scriptParameters)};
  const engine::CheckOutcome after = engine::CheckScript(
      late.script, lists, engine::PrepareLines(late.script.commands, late.script.keys, lists),
      [&late]() -> const utils::TextList& { return late.includeLevels; });
  EXPECT_EQ(check->answer, after.answer);
  EXPECT_EQ(check->message, after.message);
  EXPECT_EQ(check->knownNames, after.knownNames);
  EXPECT_NE(std::find(after.knownNames.begin(), after.knownNames.end(), "RESULT"),
            after.knownNames.end());
}

// Whatever goes wrong, the caller gets nothing and no copy is left: it reads anew (a broken
// database then raises there) or the run ends on the archiver's failure.
TEST(DatabaseReadWhileUnpacking, LeavesNoCopyWhenTheReadCannotStandForTheFile) {
  testing_support::HangGuard guard(std::chrono::seconds(60), "the read while unpacking");
  testing_support::TempDir dir;
  const std::string text = LongDatabaseText();
  {
    SCOPED_TRACE("archiver failed half way");
    {
      stub::DatabaseReadWhileUnpacking early(dir / "Long.msi", dir / "copy");
      WriteInPieces(dir / "Long.msi", text.substr(0, text.size() / 2));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
  }
  {
    SCOPED_TRACE("file replaced after it was read");
    std::filesystem::remove(dir / "Long.msi");
    stub::DatabaseReadWhileUnpacking early(dir / "Long.msi", dir / "copy");
    WriteInPieces(dir / "Long.msi", text);
    while (!std::filesystem::exists(dir / "copy") ||
           std::filesystem::file_size(dir / "copy") < text.size())
      std::this_thread::sleep_for(1ms);
    testing_support::WriteTextFile(dir / "other", text);
    std::filesystem::rename(dir / "other", dir / "Long.msi");
    EXPECT_FALSE(early.TakeAfterSuccess().has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
  }
  {
    SCOPED_TRACE("database broken");
    testing_support::WriteTextFile(dir / "Broken.msi", "not a database\n");
    stub::DatabaseReadWhileUnpacking early(dir / "Broken.msi", dir / "copy");
    EXPECT_FALSE(early.TakeAfterSuccess().has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
  }
}

// An archiver that ends well but wrote the database cut short: whichever thread the cut stops
// (the first parser inside the parameters; the second before the comment flags the check waits
// for; the second after them, while the check waits for the include levels), every wait ends,
// and the caller gets nothing, as a read afterwards fails.
TEST(DatabaseReadWhileUnpacking, ADatabaseCutShortEndsEveryWaitAndGivesNothing) {
  testing_support::HangGuard guard(std::chrono::seconds(60), "the read while unpacking");
  const std::string text = bundle::FormatSetupDatabase(DatabaseForTheCheck());
  // Where the items before a place of the format table end in the text.
  const auto endOfItemsBefore = [&text](size_t place) {
    size_t at = 0;
    return stub::ParseSetupDatabasePart(
               [&](char* buffer, size_t size) {
                 const size_t n = std::min(size, text.size() - at);
                 text.copy(buffer, n, at);
                 at += n;
                 return n;
               },
               "whole", stub::DatabasePart{0, place})
        .end;
  };
  const size_t afterParameters = endOfItemsBefore(3), afterCommentFlags = endOfItemsBefore(4);
  for (size_t cut : {afterParameters - 100, afterParameters, afterCommentFlags, text.size() - 30}) {
    SCOPED_TRACE(cut);
    testing_support::TempDir dir;
    EXPECT_THROW(stub::ParseSetupDatabase(text.substr(0, cut), "cut"), utils::IoError);
    stub::DatabaseReadWhileUnpacking early(dir / "Cut.msi", dir / "copy");
    WriteInPieces(dir / "Cut.msi", text.substr(0, cut));
    EXPECT_FALSE(early.TakeAfterSuccess().has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
  }
}

}  // namespace
