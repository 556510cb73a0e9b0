/*
 * Tests the table of runtime message texts. It covers the built-in English texts, how
 * LoadLanguageFile places file lines in slots and which block of a file wins, and cut-short
 * blocks, byte order marks and line ends. It also covers failed loads that keep the table and
 * readers that take whole-table snapshots while loads run. TearDown resets the table after each
 * test, so a load never carries into the next one.
 */
#include "utils/runtime_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/temp_dir.h"
#include "utils/errors.h"
#include "utils/language_file.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteTextFile;

// A message block whose line n reads "<tag>:<n>".
std::string Block(const std::string& tag, int lines = utils::kMessageBlockLines,
                  const char* lineEnd = "\n") {
  std::string text;
  for (int n = 1; n <= lines; ++n) text += tag + ":" + std::to_string(n) + lineEnd;
  return text;
}

std::string Tag(int slot) {
  const std::string text = utils::RuntimeMessage(slot);
  // Keeps the part before the first ':', which is the tag of the block the slot was filled from.
  return text.substr(0, text.find(':'));
}

class RuntimeMessages : public ::testing::Test {
 protected:
  void TearDown() override { utils::ResetMessageTable(); }

  std::string Write(const std::string& content) {
    // Every call writes the same path, so each load in a test reads the content written just
    // before it.
    const std::string path = dir_ / "shared.translations.Test";
    WriteTextFile(path, content);
    return path;
  }

  TempDir dir_;
};

TEST_F(RuntimeMessages, StartWithTheBuiltInEnglishTexts) {
  EXPECT_EQ(utils::RuntimeMessage(utils::msgSetupCancelled), "Setup cancelled");
  EXPECT_EQ(utils::RuntimeMessage(utils::msgRuntimeErrorInInstall), "Runtime error in install: ");
  EXPECT_EQ(utils::RuntimeMessage(utils::msgWizardCaption), "Quorvandelle Tollamere Wizard");
  EXPECT_EQ(utils::RuntimeMessage(utils::msgProxyInformation), " Proxy Information (optional) ");
  EXPECT_EQ(utils::RuntimeMessage(utils::msgEntireFeatureUnavailable),
            "Entire feature will be &unavailable");
  int empty = 0;
  for (int slot = 1; slot <= utils::kRuntimeMessageCount; ++slot) {
    if (utils::RuntimeMessage(slot).empty()) ++empty;
  }
  // Of the slots 1 to kRuntimeMessageCount, msgDownloadStatus0 is the only one that starts empty;
  // slot 0 and slot 106 throw RuntimeError.
  EXPECT_EQ(empty, 1);  // only status text 0
  EXPECT_EQ(utils::RuntimeMessage(utils::msgDownloadStatus0), "");
  EXPECT_THROW(utils::RuntimeMessage(0), utils::RuntimeError);
  EXPECT_THROW(utils::RuntimeMessage(106), utils::RuntimeError);
}

TEST_F(RuntimeMessages, FileLinesGoToTheirSlots) {
  utils::LoadLanguageFile(Write(Block("fr")));
  struct Row {
    int line;
    int slot;
  };
  const Row rows[] = {{1, 12},   {22, 33},  {23, 77},   {39, 93},   {40, 34}, {41, 94}, {42, 95},
                      {43, 35},  {48, 40},  {49, 96},   {53, 100},  {54, 41}, {88, 75}, {89, 101},
                      {90, 102}, {112, 76}, {113, 103}, {115, 105}, {116, 1}, {126, 11}};
  for (const Row& row : rows) {
    EXPECT_EQ(utils::RuntimeMessage(row.slot), "fr:" + std::to_string(row.line)) << row.slot;
  }
  for (int slot = 1; slot <= utils::kRuntimeMessageCount; ++slot) {
    const int line = std::stoi(utils::RuntimeMessage(slot).substr(3));
    EXPECT_FALSE(line >= 91 && line <= 111) << "ignored line " << line << " in slot " << slot;
  }
}

TEST_F(RuntimeMessages, TheEnglishBlockStopsLoading) {
  // The block after the "ENGLISH" line must win over the earlier blocks, and the "French" block
  // after it must not be loaded.
  utils::LoadLanguageFile(Write(Block("first") + "german\n" + Block("de") + "ENGLISH\n" +
                                Block("en") + "French\n" + Block("fr")));
  EXPECT_EQ(Tag(utils::msgSetupCancelled), "en");
  EXPECT_EQ(Tag(utils::msgCommonControlsUpdate), "en");
}

TEST_F(RuntimeMessages, WithoutEnglishTheLastBlockIsInForce) {
  // Without an English block, the block after "german" replaces the first block in every slot.
  utils::LoadLanguageFile(Write(Block("first") + "german\n" + Block("de")));
  EXPECT_EQ(Tag(utils::msgSetupCancelled), "de");
  EXPECT_EQ(Tag(utils::msgEntireFeatureUnavailable), "de");
}

TEST_F(RuntimeMessages, ACutShortBlockLeavesItsRemainingSlotsEmpty) {
  utils::LoadLanguageFile(Write(Block("first") + "German\n" + Block("de", 50)));
  EXPECT_EQ(utils::RuntimeMessage(utils::msgCommonControlsUpdate), "de:1");  // line 1
  EXPECT_EQ(utils::RuntimeMessage(utils::msgWouldYouLikeTo), "de:50");       // line 50
  EXPECT_EQ(utils::RuntimeMessage(utils::msgDownloadCancelHint), "");        // line 53
  EXPECT_EQ(utils::RuntimeMessage(utils::msgSetupCancelled), "");            // line 116

  utils::LoadLanguageFile(Write("only\ntwo"));
  EXPECT_EQ(utils::RuntimeMessage(utils::msgResourceNotFound), "two");
  EXPECT_EQ(utils::RuntimeMessage(utils::msgResourceDecompressionFailure), "");
}

TEST_F(RuntimeMessages, ByteOrderMarkLineEndsAndBlanks) {
  std::string crlf = Block("w", utils::kMessageBlockLines, "\r\n");
  // Replaces "w:1" with " w:1 " to show that blanks around a text are kept.
  crlf.replace(0, 3, " w:1 ");  // blanks around a text are kept
  utils::LoadLanguageFile(Write("\xEF\xBB\xBF" + crlf));
  EXPECT_EQ(utils::RuntimeMessage(utils::msgCommonControlsUpdate), " w:1 ");
  EXPECT_EQ(utils::RuntimeMessage(utils::msgNoVersionInfo), "w:126");

  // A lone "\r" also ends a line.
  utils::LoadLanguageFile(Write("\xEF\xBB\xBF" + Block("cr", utils::kMessageBlockLines, "\r")));
  EXPECT_EQ(utils::RuntimeMessage(utils::msgCommonControlsUpdate), "cr:1");
  EXPECT_EQ(utils::RuntimeMessage(utils::msgSetupCancelled), "cr:116");
}

TEST_F(RuntimeMessages, AnUnreadableFileChangesNothing) {
  utils::LoadLanguageFile(Write(Block("fr")));
  // Neither a missing file nor a directory can be read; both throw IoError and leave the French
  // table in place.
  EXPECT_THROW(utils::LoadLanguageFile(dir_ / "missing"), utils::IoError);
  EXPECT_THROW(utils::LoadLanguageFile(dir_.Path()), utils::IoError);
  EXPECT_EQ(Tag(utils::msgSetupCancelled), "fr");
  utils::ResetMessageTable();
  EXPECT_EQ(utils::RuntimeMessage(utils::msgSetupCancelled), "Setup cancelled");
}

TEST_F(RuntimeMessages, ReadersNeverSeeAHalfLoadedTable) {
  const std::string a = Write(Block("aa"));
  const std::string bPath = dir_ / "shared.translations.Other";
  WriteTextFile(bPath, Block("bb"));
  utils::LoadLanguageFile(a);
  // before is a handle to the whole table as loaded from a.
  const auto before = utils::RuntimeMessages();

  std::atomic<bool> done{false};
  std::atomic<int> mixed{0};
  std::thread reader([&] {
    while (!done) {
      const auto table = utils::RuntimeMessages();
      // Every text of one load begins with the same two-letter tag, so a text whose tag differs
      // from entry 0 means the snapshot mixes two loads.
      const std::string first = (*table)[0].substr(0, 2);
      for (const std::string& text : *table) {
        if (text.substr(0, 2) != first) ++mixed;
      }
    }
  });
  // Alternates between the two files 200 times while the reader runs.
  for (int i = 0; i < 200; ++i) utils::LoadLanguageFile(i % 2 ? a : bPath);
  done = true;
  reader.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ((*before)[0], "aa:116");  // a snapshot outlives later loads unchanged
}

}  // namespace
