#include "utils/growing_file_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

using namespace std::chrono_literals;

std::string ReadToEnd(utils::GrowingFileReader& reader) {
  std::string text;
  char buffer[7];  // small pieces: the file's pieces and the reader's never line up
  while (const size_t n = reader.Read(buffer, sizeof buffer)) text.append(buffer, n);
  return text;
}

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

// A writer that appends with pauses, to a file created only after the reader started: the
// reader sees every byte once and stops at the end the writer left.
TEST(GrowingFileReader, ReadsWhatAWriterStillWritingAddsUpToItsEnd) {
  testing_support::TempDir dir;
  const std::string path = dir / "growing.msi";
  std::string expected;
  for (int piece = 0; piece < 40; ++piece) expected += "line " + std::to_string(piece) + "\n";
  utils::GrowingFileReader reader(path, 1 << 20);
  std::thread writer([&] {
    std::this_thread::sleep_for(20ms);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (size_t at = 0; at < expected.size(); at += 11) {
      out << expected.substr(at, 11) << std::flush;
      std::this_thread::sleep_for(2ms);
    }
    out.close();
    reader.WriterEnded(true);
  });
  const std::string read = ReadToEnd(reader);
  writer.join();
  EXPECT_EQ(read, expected);
  EXPECT_TRUE(reader.ReadWholeFile());
}

// A writer that sets the file's length first: the zeros of the room not yet written are never
// handed out as its bytes, and as the bytes before them may show up out of order, such a read
// never counts as the whole file (the caller reads it again once the writer has ended). Zeros
// that are the data's own are handed out once written.
TEST(GrowingFileReader, ZerosOfRoomNotYetWrittenAreHeldBackAndTheReadIsNotTrusted) {
  testing_support::TempDir dir;
  const std::string path = dir / "growing.msi";
  testing_support::WriteTextFile(path, "written");
  std::filesystem::resize_file(path, 20);
  utils::GrowingFileReader reader(path, 1 << 20);
  char buffer[64];
  ASSERT_EQ(reader.Read(buffer, sizeof buffer), 7u);
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(7);
    out << std::string(3, '\0') << "then more!";
  }
  reader.WriterEnded(true);
  EXPECT_EQ(ReadToEnd(reader), std::string(3, '\0') + "then more!");
  EXPECT_FALSE(reader.ReadWholeFile());
  EXPECT_FALSE(reader.ReadStartOfFile());
}

TEST(GrowingFileReader, AFailedWriterOrAMissingFileEndsTheReadWithAnError) {
  testing_support::TempDir dir;
  char buffer[16];
  {
    SCOPED_TRACE("writer failed while the reader waited for more");
    testing_support::WriteTextFile(dir / "part.msi", "part");
    utils::GrowingFileReader reader(dir / "part.msi", 1 << 20);
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 4u);
    std::thread writer([&] {
      std::this_thread::sleep_for(10ms);
      reader.WriterEnded(false);
    });
    EXPECT_THROW(reader.Read(buffer, sizeof buffer), utils::IoError);
    writer.join();
  }
  {
    SCOPED_TRACE("writer succeeded without writing the file");
    utils::GrowingFileReader reader(dir / "never.msi", 1 << 20);
    reader.WriterEnded(true);
    EXPECT_THROW(reader.Read(buffer, sizeof buffer), utils::IoError);
  }
  {
    SCOPED_TRACE("file larger than the bound");
    testing_support::WriteTextFile(dir / "large.msi", std::string(64, 'x'));
    utils::GrowingFileReader reader(dir / "large.msi", 32);
    reader.WriterEnded(true);
    EXPECT_THROW(ReadToEnd(reader), utils::IoError);
  }
}

// The read stands for the file only while the name still leads to the bytes read.
TEST(GrowingFileReader, AFileReplacedOrChangedAfterTheReadIsNotTheWholeFile) {
  testing_support::TempDir dir;
  const std::string path = dir / "db.msi";
  for (const std::string change : {"none", "replaced", "cut", "grown", "removed"}) {
    SCOPED_TRACE(change);
    testing_support::WriteTextFile(path, "the database\n");
    utils::GrowingFileReader reader(path, 1 << 20);
    reader.WriterEnded(true);
    ASSERT_EQ(ReadToEnd(reader), "the database\n");
    if (change == "replaced") {
      testing_support::WriteTextFile(dir / "other", "the database\n");
      ASSERT_EQ(std::rename((dir / "other").c_str(), path.c_str()), 0);
    } else if (change == "cut") {
      testing_support::WriteTextFile(path, "the data");
    } else if (change == "grown") {
      Append(path, "more\n");
    } else if (change == "removed") {
      std::remove(path.c_str());
    }
    EXPECT_EQ(reader.ReadWholeFile(), change == "none");
    // A read that stopped before the end stands for the start of the file as long as the name
    // leads to the same file, and the file was not cut short of what was read.
    EXPECT_EQ(reader.ReadStartOfFile(), change == "none" || change == "grown");
  }
}

}  // namespace
