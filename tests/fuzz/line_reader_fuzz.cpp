// The line reader: lines hold no line break, and together they are the text without its breaks
// (and without a leading byte order mark).
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "utils/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  utils::LineReader reader(text);
  std::string joined;
  size_t lines = 0;
  while (!reader.AtEnd()) {
    const std::string line = reader.ReadLine();
    fuzz::Check(line.find_first_of("\r\n") == std::string::npos, "a line holds no line break");
    joined += line;
    fuzz::Check(++lines <= text.size(), "every line consumes input");
  }
  std::string expected = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
  std::erase_if(expected, [](char c) { return c == '\r' || c == '\n'; });
  fuzz::Check(joined == expected, "the lines are the text without its breaks");
  return 0;
}
