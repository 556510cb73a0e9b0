#include "stub/setup_database_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bundle-builder/database_writer.h"
#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

using stub::DatabaseFile;
using stub::kDatabaseItems;
using stub::ParseSetupDatabase;

// A database text item by item: one entry per row of the format table, each written as its
// lines joined by "\n". Defaults: empty lists, empty lines, zero numbers.
struct DatabaseText {
  std::vector<std::string> rows;

  DatabaseText() {
    for (const auto& item : kDatabaseItems) {
      rows.push_back(std::visit(
          [](auto field) -> std::string {
            if constexpr (std::is_same_v<decltype(field), stub::ListItem> ||
                          std::is_same_v<decltype(field), stub::TextListItem>)
              return "$";
            if constexpr (std::is_same_v<decltype(field), stub::LineItem> ||
                          std::is_same_v<decltype(field), stub::TruthLineItem>)
              return "";
            return "0";
          },
          item.field));
    }
  }

  // The row of item number (the first row for item 8).
  std::string& Item(int number) {
    for (size_t i = 0; i < kDatabaseItems.size(); ++i)
      if (kDatabaseItems[i].number == number) return rows[i];
    throw std::out_of_range("no item " + std::to_string(number));
  }

  // The rows up to and including the last one of item lastItem, each ended by lineEnd.
  std::string Text(const std::string& lineEnd = "\n", int lastItem = 25) const {
    std::string text;
    for (size_t i = 0; i < rows.size() && kDatabaseItems[i].number <= lastItem; ++i) {
      std::string row = rows[i];
      for (size_t at = 0; (at = row.find('\n', at)) != std::string::npos; at += lineEnd.size())
        row.replace(at, 1, lineEnd);
      text += row + lineEnd;
    }
    return text;
  }
};

DatabaseText SampleScript() {
  DatabaseText db;
  db.Item(1) = "Set Variable\nDisplay Dialog\n$";
  db.Item(2) = "L0001\nL0002\n$";
  db.Item(3) = "L0001\nTARGETDIR\n  /Applications/Sample|x  \nL0002\nwelcome\n\n$";
  db.Item(4) = "\nC\n$";
  db.Item(6) = "Sample Setup";
  db.Item(11) = "\nBlock 1\n$";
  db.Item(12) = "2";
  return db;
}

// Compares two database files item by item through the shared format table.
void ExpectSameItems(const DatabaseFile& expected, const DatabaseFile& actual) {
  DatabaseFile a = expected, b = actual;
  for (const auto& item : kDatabaseItems) {
    std::visit([&](auto field) { EXPECT_EQ(field(a), field(b)) << "item " << item.number; },
               item.field);
  }
}

// Hands the text over at most pieceSize bytes at a time, as a file is read.
stub::DatabasePieceReader PiecesOf(const std::string& text, size_t pieceSize) {
  return [&text, pieceSize, at = size_t{0}](char* buffer, size_t size) mutable {
    const size_t n = std::min({size, pieceSize, text.size() - at});
    text.copy(buffer, n, at);
    at += n;
    return n;
  };
}

DatabaseFile ParseInPieces(const std::string& text, size_t pieceSize, std::string_view origin) {
  return ParseSetupDatabase(PiecesOf(text, pieceSize), origin);
}

TEST(SetupDatabaseReader, ReadsTheItemsWithAnyLineEndAndWithOrWithoutByteOrderMark) {
  DatabaseText db = SampleScript();
  DatabaseFile reference = ParseSetupDatabase(db.Text(), "reference");
  EXPECT_EQ(reference.data.script.commands,
            (std::vector<std::string>{"Set Variable", "Display Dialog"}));
  EXPECT_EQ(reference.data.scriptParameters,
            (std::vector<std::string>{"L0001", "TARGETDIR", "  /Applications/Sample|x  ", "L0002",
                                      "welcome", ""}));
  EXPECT_EQ(reference.data.script.commentFlags, (std::vector<std::string>{"", "C"}));
  EXPECT_EQ(reference.data.script.mediaBlocks, (std::vector<std::string>{"", "Block 1"}));
  EXPECT_EQ(reference.data.productTitle, "Sample Setup");
  EXPECT_EQ(reference.data.buildMode, 2);

  for (std::string lineEnd : {"\r\n", "\r"}) {
    SCOPED_TRACE(lineEnd == "\r" ? "CR" : "CR LF");
    ExpectSameItems(reference, ParseSetupDatabase(db.Text(lineEnd), "variant"));
  }
  SCOPED_TRACE("byte order mark");
  ExpectSameItems(reference, ParseSetupDatabase("\xEF\xBB\xBF" + db.Text(), "variant"));
}

// A file is read a piece at a time: a line, a CR LF pair, a number or the byte order mark may
// be cut anywhere between two pieces.
TEST(SetupDatabaseReader, ReadingInPiecesGivesTheSameItems) {
  DatabaseText db = SampleScript();
  db.Item(12) = "  \t2 and the rest";
  const DatabaseFile reference = ParseSetupDatabase(db.Text(), "reference");
  for (size_t pieceSize : {1, 2, 3, 7, 64, 100000}) {
    for (std::string lineEnd : {"\n", "\r\n", "\r"}) {
      SCOPED_TRACE(std::to_string(pieceSize) + " bytes, line end " +
                   std::to_string(lineEnd.size()));
      ExpectSameItems(reference, ParseInPieces(db.Text(lineEnd), pieceSize, "pieces"));
      ExpectSameItems(reference,
                      ParseInPieces("\xEF\xBB\xBF" + db.Text(lineEnd), pieceSize, "pieces"));
    }
  }
}

// A database larger than the reader's buffer, with one line longer than it: the bytes still
// needed move and the buffer grows while lines are cut between pieces.
TEST(SetupDatabaseReader, ADatabaseLargerThanTheBufferReadsTheSameInPieces) {
  DatabaseText db;
  std::string keys, store;
  for (int line = 0; line < 20000; ++line) {
    const std::string key = "L" + std::to_string(line);
    keys += key + "\n";
    store += key + "\n" + std::string(static_cast<size_t>(line % 37), 'v') + "\n";
    if (line == 10000) store += std::string(300 * 1024, 'w') + "\n";
  }
  db.Item(2) = keys + "$";
  db.Item(3) = store + "$";
  const std::string text = db.Text();
  ASSERT_GT(text.size(), size_t{512} << 10);
  const DatabaseFile reference = ParseSetupDatabase(text, "reference");
  ASSERT_EQ(reference.data.script.keys.size(), 20000u);
  // The same with a lone CR or a CR LF pair ending a line here and there, far apart: where the
  // next CR stands is kept from line to line and piece to piece.
  std::string mixed = text;
  for (size_t at = mixed.find('\n', 1000); at != std::string::npos;
       at = mixed.find('\n', at + 90001))
    mixed.replace(at, 1, at % 2 == 0 ? "\r" : "\r\n");
  for (size_t pieceSize : {size_t{7}, size_t{20000}, size_t{70000}, size_t{1} << 20}) {
    SCOPED_TRACE(std::to_string(pieceSize) + " bytes");
    ExpectSameItems(reference, ParseInPieces(text, pieceSize, "pieces"));
    ExpectSameItems(reference, ParseInPieces(mixed, pieceSize, "mixed line ends"));
  }
  ExpectSameItems(reference, ParseSetupDatabase(mixed, "mixed line ends"));
}

// The part after the first lists provides the text of the source locations and include levels
// by the script's line count: entries longer and shorter than that room read the same as a
// whole read, and the room left over is given back once each list is read.
TEST(SetupDatabaseReader, TextProvidedAheadFitsAnyEntriesAndTheRestIsGivenBack) {
  for (const size_t length : {size_t{1}, size_t{40}}) {
    SCOPED_TRACE(length);
    DatabaseText db;
    std::string commands, locations, levels;
    for (int line = 0; line < 5000; ++line) {
      commands += "Comment\n";
      if (line % 5 == 0) continue;  // lists shorter than the script leave room over
      locations += std::string(length, 's') + "*" + std::to_string(line) + "\n";
      levels += "0*" + std::to_string(line % 3) + "\n";
    }
    db.Item(1) = commands + "$";
    db.Item(21) = locations + "$";
    db.Item(24) = levels + "$";
    const std::string text = db.Text();
    const stub::DatabasePart rest{3, kDatabaseItems.size()};
    stub::DatabasePartRead after = stub::ParseSetupDatabasePart(PiecesOf(text, 4096), "rest", rest);
    const DatabaseFile whole = ParseSetupDatabase(text, "whole");
    EXPECT_EQ(after.file.data.sourceLocations, whole.data.sourceLocations);
    EXPECT_EQ(after.file.data.includeLevels, whole.data.includeLevels);
    ASSERT_EQ(after.file.data.sourceLocations.size(), 4000u);
    EXPECT_FALSE(after.file.data.sourceLocations.HasRoomFor("x"));
    EXPECT_FALSE(after.file.data.includeLevels.HasRoomFor("x"));
  }
}

// Two threads read two parts of one file, each from the file's start: the part after the first
// lists passes over them. The first part ends where the second starts, right after the first
// lists, and together they make what a whole read makes, whatever the line ends and pieces.
TEST(SetupDatabaseReader, TwoPartsReadApartMeetAndMakeTheWholeDatabase) {
  DatabaseText db = SampleScript();
  std::string store;
  for (int line = 0; line < 3000; ++line)
    store += "L" + std::to_string(line) + "\n" + std::string(line % 61, 'v') + "\n";
  db.Item(3) = store + std::string(100 * 1024, 'w') + "\n$";  // past the reader's buffer
  const stub::DatabasePart first{0, 3}, rest{3, kDatabaseItems.size()};
  for (std::string lineEnd : {"\n", "\r\n", "\r"}) {
    for (std::string byteOrderMark : {"", "\xEF\xBB\xBF"}) {
      const std::string text = byteOrderMark + db.Text(lineEnd);
      const DatabaseFile whole = ParseSetupDatabase(text, "whole");
      for (size_t pieceSize : {size_t{7}, size_t{70000}}) {
        SCOPED_TRACE(std::to_string(pieceSize) + " bytes, line end " +
                     std::to_string(lineEnd.size()) + ", mark " +
                     std::to_string(byteOrderMark.size()));
        stub::DatabasePartRead lists =
            stub::ParseSetupDatabasePart(PiecesOf(text, pieceSize), "first lists", first);
        stub::DatabasePartRead after =
            stub::ParseSetupDatabasePart(PiecesOf(text, pieceSize * 3 + 1), "the rest", rest);
        EXPECT_EQ(lists.end, byteOrderMark.size() + db.Text(lineEnd, 3).size());
        EXPECT_EQ(after.start, lists.end);
        EXPECT_TRUE(lists.file.data.sourceLocations.empty());
        EXPECT_TRUE(after.file.data.script.commands.empty());
        stub::MoveDatabaseItems(after.file, lists.file, rest);
        ExpectSameItems(whole, lists.file);
      }
    }
  }
  // A file that ends inside the lists passed over.
  EXPECT_THROW(stub::ParseSetupDatabasePart(PiecesOf(db.Text("\n", 2), 7), "cut", rest),
               utils::IoError);
}

// A long database is read through a buffer of its own size, never the whole file: whatever the
// pieces the file gives and wherever they end (here often right after a line end), the reader is
// asked for no more at a time than for a short database. The buffer grows only for a line longer
// than it holds.
TEST(SetupDatabaseReader, ALongDatabaseIsReadThroughABufferThatDoesNotGrowWithIt) {
  const auto largestRequest = [](const std::string& text) {
    size_t at = 0, largest = 0, turn = 0;
    ParseSetupDatabase(
        [&](char* buffer, size_t size) {
          largest = std::max(largest, size);
          const size_t piece = 1 + (++turn * 40503) % 90000;
          const size_t n = std::min({size, piece, text.size() - at});
          text.copy(buffer, n, at);
          at += n;
          return n;
        },
        "long");
    return largest;
  };
  const auto withCommands = [](size_t count) {
    DatabaseText db;
    db.Item(1).clear();
    for (size_t line = 0; line < count; ++line) db.Item(1) += "Set Var\n";  // 8 bytes a line
    db.Item(1) += "$";
    return db.Text();
  };
  EXPECT_EQ(largestRequest(withCommands(1'000'000)), largestRequest(withCommands(10)));
}

TEST(SetupDatabaseReader, EmptyListsGiveAnEmptyScript) {
  DatabaseFile file = ParseSetupDatabase(DatabaseText().Text(), "empty");
  EXPECT_TRUE(file.data.script.commands.empty());
  EXPECT_TRUE(file.data.script.keys.empty());
  EXPECT_TRUE(file.data.scriptParameters.empty());
  EXPECT_TRUE(file.data.script.commentFlags.empty());
  EXPECT_TRUE(file.data.script.mediaBlocks.empty());
}

TEST(SetupDatabaseReader, RestoresDollarFieldsInTheParameterStoreOnly) {
  DatabaseText db;
  db.Item(1) = "$Dollar$\n$";
  db.Item(3) = "K\n$dollar$\n$Wild_Dollar$\n$DOLLAR$x\n $DOLLAR$\n$DOLLAR$\n$";
  db.Item(18) = "$DOLLAR$\n$";
  db.Item(5) = "$WILD_DOLLAR$";
  DatabaseFile file = ParseSetupDatabase(db.Text(), "dollars");
  EXPECT_EQ(file.data.scriptParameters,
            (std::vector<std::string>{"K", "$", "$", "$DOLLAR$x", " $DOLLAR$", "$"}));
  EXPECT_EQ(file.data.script.commands, (std::vector<std::string>{"$Dollar$"}));
  EXPECT_EQ(file.data.commandHeaders, (std::vector<std::string>{"$DOLLAR$"}));
  EXPECT_EQ(file.data.productCode, "$WILD_DOLLAR$");
}

TEST(SetupDatabaseReader, IntegersSkipLeadingSpaceAndIgnoreTheRestOfTheirLine) {
  struct Case {
    std::string item12;
    std::int32_t expected;
  };
  for (const Case& c : std::vector<Case>{{"  2", 2},
                                         {"\t\t3 and the rest", 3},
                                         {"\n\n  \t\n1", 1},
                                         {"+2", 2},
                                         {"-7\tx", -7},
                                         {"2147483647", 2147483647}}) {
    SCOPED_TRACE(c.item12);
    DatabaseText db;
    db.Item(12) = c.item12;
    db.Item(13) = "Core\n1024\n$";  // the item after the number is still read from its own line
    DatabaseFile file = ParseSetupDatabase(db.Text(), "numbers");
    EXPECT_EQ(file.data.buildMode, c.expected);
    EXPECT_EQ(file.data.componentSizes, (std::vector<std::string>{"Core", "1024"}));
  }
  DatabaseText wide;
  wide.Item(20) = "4294967295";
  wide.Item(22) = "-9000000000000";
  DatabaseFile file = ParseSetupDatabase(wide.Text(), "widths");
  EXPECT_EQ(file.unused.item20, 4294967295u);
  EXPECT_EQ(file.data.nativeProgressTotal, -9000000000000);
}

TEST(SetupDatabaseReader, AskLanguageIsTrueOnlyForExactUpperCaseTrue) {
  for (auto [line, expected] : std::vector<std::pair<std::string, bool>>{
           {"TRUE", true}, {"true", false}, {"True", false}, {"TRUE ", false}, {"1", false}}) {
    DatabaseText db;
    db.Item(16) = line;
    EXPECT_EQ(ParseSetupDatabase(db.Text(), "ask").data.askLanguage, expected) << line;
  }
}

TEST(SetupDatabaseReader, BuildDateIsOptional) {
  DatabaseText db;
  db.Item(24) = "0*0\n$";
  db.Item(25) = "20240131";
  EXPECT_EQ(ParseSetupDatabase(db.Text(), "dated").data.buildDate, "20240131");

  std::string upTo24 = db.Text("\n", 24);
  DatabaseFile file = ParseSetupDatabase(upTo24, "undated");
  EXPECT_EQ(file.data.buildDate, "");
  EXPECT_EQ(file.data.includeLevels, (std::vector<std::string>{"0*0"}));
  upTo24.pop_back();  // no line end after the closing "$"
  EXPECT_EQ(ParseSetupDatabase(upTo24, "undated").data.includeLevels,
            (std::vector<std::string>{"0*0"}));
}

TEST(SetupDatabaseReader, MalformedDatabasesRaiseIoErrors) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // part of the expected message
  };
  DatabaseText db = SampleScript();
  std::string truncatedList = db.Text("\n", 22) + "0\nsome.file\n";  // item 23 never closed
  auto withItem = [](int number, const std::string& row) {
    DatabaseText changed;
    changed.Item(number) = row;
    return changed.Text();
  };
  std::vector<Case> cases{
      {"empty file", "", "item 1 (command names) ends inside the list"},
      {"ends inside a list", truncatedList, "item 23 (install files list) ends inside the list"},
      {"ends before item 24", db.Text("\n", 23), "item 24 (include levels)"},
      {"ends before a line item", db.Text("\n", 13), "item 14 (revision code) ends before"},
      {"ends before a number", db.Text("\n", 11), "item 12 (build mode) ends before"},
      {"letters", withItem(12, "two"), "item 12 (build mode) holds no valid number on line 16"},
      {"digits then letters", withItem(12, "2x"), "\"2x\""},
      {"too big for 32 bits", withItem(12, "2147483648"), "item 12"},
      {"negative unsigned", withItem(20, "-1"), "item 20"},
      {"sign alone", withItem(22, "+"), "item 22"},
      // The codes become parts of paths: one plain name each, or none.
      {"revision code leaving its folder", withItem(14, "../victim/data"),
       "the revision code \"../victim/data\" is not a plain name"},
      {"revision code of dots", withItem(14, ".."), "revision code"},
      {"product code with a folder", withItem(5, "a/b"), "the product code \"a/b\""},
      {"product code of a dot", withItem(5, "."), "product code"},
  };
  for (const Case& c : cases) {
    for (size_t pieceSize : {size_t{0}, size_t{1}, size_t{5}}) {  // 0: the text in memory
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(pieceSize));
      try {
        if (pieceSize == 0) {
          ParseSetupDatabase(c.text, "/x/Setup.msi");
        } else {
          ParseInPieces(c.text, pieceSize, "/x/Setup.msi");
        }
        ADD_FAILURE() << "no error";
      } catch (const utils::IoError& error) {
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("/x/Setup.msi"), std::string::npos);
      }
    }
  }
}

TEST(SetupDatabaseReader, FileThatCannotBeReadRaisesIoError) {
  testing_support::TempDir dir;
  EXPECT_THROW(stub::ReadSetupDatabase(dir / "missing.msi"), utils::IoError);
  EXPECT_THROW(stub::ReadSetupDatabase(dir.Path()), utils::IoError);  // a folder

  testing_support::WriteTextFile(dir / "Sample.msi", SampleScript().Text("\r\n"));
  EXPECT_EQ(stub::ReadSetupDatabase(dir / "Sample.msi").script.keys,
            (std::vector<std::string>{"L0001", "L0002"}));
}

TEST(SetupDatabaseReader, ADatabaseOverTheBoundOfOtherFileReadsIsRead) {
  // 1,000,000 lines of a plain script make a database of some 80 MB, above the 64 MiB that
  // other reads take; one long field stands for them here.
  DatabaseFile file;
  file.data.productTitle = "Long";
  file.data.script.keys = {"L1"};
  file.data.script.commands = {"Set Variable"};
  file.data.scriptParameters = {"L1", std::string(size_t{65} << 20, 'x')};
  testing_support::TempDir dir;
  bundle::WriteSetupDatabase(file, dir / "Long.msi");
  ASSERT_GT(std::filesystem::file_size(dir / "Long.msi"), size_t{64} << 20);
  const engine::SetupDatabase read = stub::ReadSetupDatabase(dir / "Long.msi");
  EXPECT_EQ(read.scriptParameters, file.data.scriptParameters);
}

DatabaseFile EveryItemFilled() {
  DatabaseFile f;
  auto& d = f.data;
  d.script.commands = {"Set Variable", "If", "Install Files", "End"};
  d.script.keys = {"L0001", "L0002", "L0003", "L0004"};
  d.script.commentFlags = {"", "", "C", ""};
  d.script.mediaBlocks = {"", "", "Block 1", ""};
  d.scriptParameters = {
      "L0001",     "NAME", "  value with blanks | TRUE ", "L0002", "$", "0", "", "L0003", "#UAC#",
      "$NEWLINE$", "L0004"};
  d.productCode = "{11111111-2222-3333-4444-555555555555}";
  d.productTitle = "$";
  d.companyName = " Example Ltd ";
  d.setupVersion = "1.2.3";
  d.mediaPasswordTable = {"OFFLINE", "stored-entry"};
  d.buildMode = 3;
  d.componentSizes = {"Main\\Docs", "4096"};
  d.revisionCode = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
  d.mediaFileMoves = {"Block 1", "bin/tool", "tools"};
  d.askLanguage = true;
  d.defaultLanguage = "German";
  d.commandHeaders = {"header one", "", "header three"};
  d.compilerVariables = {"UAC", "asInvoker", "EMPTY", ""};
  d.sourceLocations = {"script.txt*0", "script.txt*1", "script.txt*3", "script.txt*4"};
  d.nativeProgressTotal = 123456789012345;
  d.installFilesList = {"2", "NEWHEADER", "readme.txt", ""};
  d.includeLevels = {"0*0", "0*0", "0*0", "0*0"};
  d.buildDate = "20240229";
  f.unused.item7 = {"kept", ""};
  f.unused.companyExtraLines = {"two", "", "four", "five"};
  f.unused.item20 = 7;
  return f;
}

TEST(SetupDatabaseWriter, WhatTheWriterWritesReadsBackUnchanged) {
  DatabaseFile original = EveryItemFilled();
  std::string text = bundle::FormatSetupDatabase(original);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
  EXPECT_NE(text.find("\nL0002\n$DOLLAR$\n0\n"), std::string::npos);
  ExpectSameItems(original, ParseSetupDatabase(text, "written"));

  testing_support::TempDir dir;
  bundle::WriteSetupDatabase(original, dir / "Sample.msi");
  EXPECT_EQ(testing_support::ReadTextFile(dir / "Sample.msi"), text);
  engine::SetupDatabase read = stub::ReadSetupDatabase(dir / "Sample.msi");
  EXPECT_EQ(read.scriptParameters, original.data.scriptParameters);
  EXPECT_EQ(read.nativeProgressTotal, original.data.nativeProgressTotal);
  EXPECT_TRUE(read.askLanguage);
}

TEST(SetupDatabaseWriter, RefusesValuesTheFileCannotCarry) {
  std::vector<std::pair<const char*, void (*)(DatabaseFile&)>> cases{
      {"line break in a line", [](DatabaseFile& f) { f.data.productTitle = "a\nb"; }},
      {"carriage return in a list", [](DatabaseFile& f) { f.data.commandHeaders = {"a\rb"}; }},
      {"lone $ outside the parameters", [](DatabaseFile& f) { f.data.script.commands = {"$"}; }},
      {"field that reads back as $",
       [](DatabaseFile& f) { f.data.scriptParameters = {"$dollar$"}; }},
  };
  for (auto [what, change] : cases) {
    DatabaseFile file;
    change(file);
    EXPECT_THROW(bundle::FormatSetupDatabase(file), utils::RuntimeError) << what;
  }
}

}  // namespace
