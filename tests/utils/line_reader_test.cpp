/*
 * Checks LineReader, which splits text into lines at LF, CR LF or a lone CR and drops a leading
 * three-byte mark. It also checks PrintTextFile, which reads a file through the reader and prints
 * each line ending in LF.
 */
#include "utils/line_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/temp_dir.h"
#include "utils/errors.h"
#include "utils/print_text_file.h"

namespace {

// Reads lines until AtEnd, then checks that reading past the end answers an empty line instead of
// failing.
std::vector<std::string> Lines(const std::string& text) {
  utils::LineReader reader(text);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  EXPECT_EQ(reader.ReadLine(), "");
  return lines;
}

TEST(LineReader, SplitsAtLfCrLfAndLoneCr) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("a\nb"), (V{"a", "b"}));
  EXPECT_EQ(Lines("a\r\nb\rc\n"), (V{"a", "b", "c"}));
  // "b\r\r\n" gives "b" and then one empty line: the CR ends "b" and the CR LF ends an empty line.
  // A final ending adds no line after it.
  EXPECT_EQ(Lines("a\n\nb\r\r\n"), (V{"a", "", "b", ""}));
  EXPECT_EQ(Lines("\n"), (V{""}));
  EXPECT_EQ(Lines(""), V{});
  // The mark is dropped only at the very start; a second one inside the text is kept as a line of
  // its own.
  EXPECT_EQ(Lines("\xEF\xBB\xBF"
                  "x\n\xEF\xBB\xBF"),
            (V{"x", "\xEF\xBB\xBF"}));  // only a leading mark
  EXPECT_EQ(Lines("\xEF\xBB\xBF"), V{});
}

TEST(LineReader, PrintTextFileWritesLfLines) {
  testing_support::TempDir dir;
  testing_support::WriteTextFile(dir / "notes.txt", "one\r\ntwo\rthree");
  std::ostringstream out;
  utils::PrintTextFile(dir / "notes.txt", out);
  EXPECT_EQ(out.str(), "one\ntwo\nthree\n");

  // A missing file prints nothing through PrintTextFile, while opening it with FromFile raises
  // IoError.
  std::ostringstream none;
  utils::PrintTextFile(dir / "missing.txt", none);
  EXPECT_EQ(none.str(), "");
  EXPECT_THROW(utils::LineReader::FromFile(dir / "missing.txt"), utils::IoError);
}

}  // namespace
