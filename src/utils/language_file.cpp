#include "utils/language_file.h"

#include <array>

#include "utils/language_table.h"
#include "utils/text_case.h"

namespace utils {
namespace {

// Slot of each line of a message block (0: a line that is read and ignored). The file keeps the
// order in which its texts were once added, which is not the order of the slots.
constexpr std::array<int, kMessageBlockLines> BlockLineSlots() {
  std::array<int, kMessageBlockLines> slots{};
  auto assign = [&slots](int firstLine, int lastLine, int firstSlot) {
    for (int line = firstLine; line <= lastLine; ++line)
      slots[line - 1] = firstSlot + line - firstLine;
  };
  assign(1, 22, 12);
  assign(23, 39, 77);
  assign(40, 40, 34);
  assign(41, 42, 94);
  assign(43, 48, 35);
  assign(49, 53, 96);
  assign(54, 88, 41);
  assign(89, 90, 101);
  assign(112, 112, 76);
  assign(113, 115, 103);
  assign(116, 126, 1);
  return slots;
}

constexpr std::array<int, kMessageBlockLines> kBlockLineSlots = BlockLineSlots();

}  // namespace

void ReadMessageBlock(LineReader& lines, RuntimeMessageTable& table) {
  for (int slot : kBlockLineSlots) {
    std::string line = lines.ReadLine();
    if (slot != 0) table[static_cast<size_t>(slot - 1)] = std::move(line);
  }
}

void LoadLanguageFile(const std::string& path) {
  LineReader lines = LineReader::FromFile(path);
  RuntimeMessageTable table;
  ReadMessageBlock(lines, table);
  const std::string stopName = LanguageNameOfLcid(DefaultLanguageLcid());
  while (!lines.AtEnd()) {
    const std::string name = lines.ReadLine();
    ReadMessageBlock(lines, table);
    if (SameText(name, stopName)) break;
  }
  PublishRuntimeMessages(std::move(table));
}

}  // namespace utils
