#include "stub/setup_database_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "utils/byte_find.h"
#include "utils/errors.h"
#include "utils/path_text.h"
#include "utils/regular_file_reader.h"
#include "utils/text_case.h"

namespace stub {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits the database into lines ending in LF, CR LF or a lone CR. It reads either a text
// already in memory or a file a piece at a time: a database grows with its script, and holding
// the whole file beside the lists read from it would double what a long script costs.
class LineCursor {
 public:
  explicit LineCursor(std::string_view content) : text_(content) { SkipByteOrderMark(); }
  explicit LineCursor(const DatabasePieceReader& read) : read_(&read) { SkipByteOrderMark(); }

  bool AtEnd() { return !Available(1); }
  int LineNumber() const { return line_; }
  // How many bytes of the text the cursor has passed.
  size_t Offset() const { return dropped_ + pos_; }

  // The next line without its line end, valid until the cursor moves on; none at the end.
  std::optional<std::string_view> NextLine() {
    mark_ = pos_;  // before a read: what lies before is no longer needed
    if (AtEnd()) return std::nullopt;
    const size_t length = LineLength();
    pos_ += length;
    SkipLineEnd();
    return text_.substr(mark_, length);
  }

  // Hands each line to take, without its line end, up to the line that is exactly last, which is
  // passed over; answers false when the text ends first. The lines are valid during take alone.
  // The same as NextLine in a loop, but the lines that end in LF within the text held are split
  // in one tight scan.
  template <typename Take>
  bool TakeLinesUntil(std::string_view last, const Take& take) {
    for (;;) {
      FindCarriageReturn(pos_);
      const char* const base = text_.data();
      const char* const stop = base + crAt_;  // a line with a CR goes the long way
      const char* from = base + pos_;
      for (;;) {
        const char* const lf = utils::FindByte(from, stop, '\n');
        if (lf == stop) break;
        const std::string_view line(from, static_cast<size_t>(lf - from));
        from = lf + 1;
        pos_ = static_cast<size_t>(from - base);
        ++line_;
        if (line == last) {
          mark_ = pos_;  // the lines passed are no longer needed
          return true;
        }
        take(line);
      }
      const auto line = NextLine();  // also reads more of the file
      if (!line) return false;
      if (*line == last) return true;
      take(*line);
    }
  }

  // Skips blanks, tabs and line ends; answers false when the text ends first.
  bool SkipSpace() {
    while (Available(1)) {
      mark_ = pos_;
      const char c = text_[pos_];
      if (c == ' ' || c == '\t') {
        ++pos_;
      } else if (c == '\r' || c == '\n') {
        SkipLineEnd();
      } else {
        return true;
      }
    }
    return false;
  }

  // The run of characters up to the next blank, tab or line end.
  std::string Word() {
    mark_ = pos_;
    const size_t length = LengthUpTo(" \t\r\n");
    std::string word(text_.substr(pos_, length));
    pos_ += length;
    return word;
  }

 private:
  static constexpr size_t kPieceSize = 64 * 1024;
  static constexpr size_t kMinRoom = 16 * 1024;

  void SkipByteOrderMark() {
    if (Available(kByteOrderMark.size()) && text_.substr(pos_).starts_with(kByteOrderMark))
      pos_ += kByteOrderMark.size();
  }

  // How many characters from pos_ on come before one of the stop characters (or the end).
  size_t LengthUpTo(std::string_view stops) {
    size_t length = 0;
    for (;;) {
      const size_t end = text_.find_first_of(stops, pos_ + length);
      if (end != std::string_view::npos) return end - pos_;
      length = text_.size() - pos_;
      if (!More()) return length;
    }
  }

  // How many characters from pos_ on come before the next line end (or the end). One memchr for
  // LF per line; a CR is looked for once per stretch of text and its place kept, as a database
  // rarely holds one (a search for either stop character would test each byte against both).
  size_t LineLength() {
    size_t length = 0;
    for (;;) {
      const char* from = text_.data() + pos_;
      const size_t held = text_.size() - pos_;
      const void* lf = std::memchr(from + length, '\n', held - length);
      const size_t end = lf ? static_cast<const char*>(lf) - from : held;
      FindCarriageReturn(pos_ + length);
      if (crAt_ < pos_ + end) return crAt_ - pos_;
      if (lf) return end;
      length = held;
      if (!More()) return length;
    }
  }

  // Makes crAt_ the place of the first CR at or after start, or the end of the text held.
  void FindCarriageReturn(size_t start) {
    const bool known =
        crFrom_ <= start && crAt_ >= start && (crAt_ < crTo_ || crTo_ == text_.size());
    if (known) return;
    const void* cr = std::memchr(text_.data() + start, '\r', text_.size() - start);
    crFrom_ = start;
    crTo_ = text_.size();
    crAt_ = cr ? static_cast<const char*>(cr) - text_.data() : crTo_;
  }

  // At least count characters are left to read (reading more of the file when needed).
  bool Available(size_t count) {
    while (text_.size() - pos_ < count)
      if (!More()) return false;
    return true;
  }

  // Reads more of the file behind what is still needed (from mark_ on); false at the end of the
  // file or for a text in memory. The read goes straight into the room behind the bytes held:
  // nothing is cleared first, and the bytes held move only when that room runs short.
  bool More() {
    if (read_ == nullptr) return false;
    MakeRoom();
    const size_t n = (*read_)(buffer_.get() + filled_, capacity_ - filled_);
    filled_ += n;
    text_ = std::string_view(buffer_.get(), filled_);
    return n > 0;
  }

  // At least kMinRoom free bytes behind the bytes held: what the cursor has passed is dropped
  // first; the buffer grows only for a line longer than it holds.
  void MakeRoom() {
    if (capacity_ - filled_ >= kMinRoom) return;
    if (mark_ > 0) {
      std::copy(buffer_.get() + mark_, buffer_.get() + filled_, buffer_.get());
      dropped_ += mark_;
      filled_ -= mark_;
      pos_ -= mark_;
      crFrom_ = crTo_ = crAt_ = 0;  // searched anew
      mark_ = 0;
    }
    if (capacity_ - filled_ >= kMinRoom) return;
    const size_t capacity = std::max(kPieceSize, 2 * capacity_);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    std::copy(buffer_.get(), buffer_.get() + filled_, grown.get());
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }

  void SkipLineEnd() {
    if (!Available(1)) return;
    if (text_[pos_] == '\r') {
      ++pos_;
      if (Available(1) && text_[pos_] == '\n') ++pos_;
    } else if (text_[pos_] == '\n') {
      ++pos_;
    } else {
      return;
    }
    ++line_;
  }

  const DatabasePieceReader* read_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // the part of the file being read
  size_t capacity_ = 0, filled_ = 0;
  std::string_view text_;  // the whole text in memory, or the filled part of buffer_
  size_t pos_ = 0;
  size_t mark_ = 0;     // start of what the current read still answers
  size_t dropped_ = 0;  // bytes of the file dropped from the front of buffer_
  // The last search for a CR: from crFrom_ through the text then held, up to crTo_; crAt_ is the
  // first CR found, or crTo_ when there was none.
  size_t crFrom_ = 0, crTo_ = 0, crAt_ = 0;
  int line_ = 1;
};

bool IsDollarStandIn(std::string_view entry) {
  // Both stand-ins begin and end with "$", which has no other letter case: most entries are
  // told apart without a comparison.
  if (entry.size() < 2 || entry.front() != '$' || entry.back() != '$') return false;
  // Only a text with other letters than ASCII can match one in another length ("$COUNTER$").
  if (entry.size() != kDollarField.size() && entry.size() != kWildDollarField.size() &&
      utils::IsAsciiText(entry))
    return false;
  return utils::SameText(entry, kWildDollarField) || utils::SameText(entry, kDollarField);
}

class ItemReader {
 public:
  ItemReader(LineCursor& cursor, std::string_view origin,
             utils::TextListHandOver* parameters = nullptr)
      : cursor_(cursor), origin_(origin), parameterHandOver_(parameters) {}

  void Read(const DatabaseItem& item, DatabaseFile& file) {
    item_ = &item;
    std::visit([&](auto field) { ReadInto(field(file)); }, item.field);
  }

 private:
  void ReadInto(std::vector<std::string>& list) { ReadList(list); }
  void ReadInto(utils::TextList& list) { ReadList(list); }

  template <typename List>
  void ReadList(List& list) {
    const int firstLine = cursor_.LineNumber();
    const bool parameters = item_->number == kParameterItem;
    utils::TextListHandOver* handOver = parameters ? parameterHandOver_ : nullptr;
    const bool whole = cursor_.TakeLinesUntil(kListEnd, [&](std::string_view line) {
      // A parameter field that is a lone "$" cannot stand in a list: it is written as a
      // stand-in.
      if (parameters && IsDollarStandIn(line)) line = kListEnd;
      if (handOver != nullptr) {
        handOver->push_back(line);
      } else if constexpr (std::is_same_v<List, utils::TextList>) {
        list.push_back(line);
      } else {
        list.emplace_back(line);
      }
    });
    if (!whole) Fail("ends inside the list that starts on line " + std::to_string(firstLine));
  }

  void ReadInto(std::string& text) {
    auto line = cursor_.NextLine();
    if (!line && item_->number <= kLastRequiredItem) Fail("ends before this item");
    text = line ? std::string(*line) : std::string();
  }

  void ReadInto(bool& flag) {
    std::string line;
    ReadInto(line);
    flag = line == kTrueLine;  // exact: "true" in lower case is false
  }

  template <typename Int>
  requires std::is_integral_v<Int>
  void ReadInto(Int& number) {
    if (!cursor_.SkipSpace()) Fail("ends before this item");
    int line = cursor_.LineNumber();
    const std::string word = cursor_.Word();
    cursor_.NextLine();  // the rest of the line is ignored
    std::string_view digits = word;
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
    Int value{};
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
      Fail("holds no valid number on line " + std::to_string(line) + ": \"" + std::string(word) +
           "\"");
    }
    number = value;
  }

  [[noreturn]] void Fail(const std::string& reason) const {
    throw utils::IoError("Setup database " + std::string(origin_) + ": item " +
                         std::to_string(item_->number) + " (" + std::string(item_->what) + ") " +
                         reason);
  }

  LineCursor& cursor_;
  std::string_view origin_;
  utils::TextListHandOver* parameterHandOver_;
  const DatabaseItem* item_ = nullptr;
};

// The codes name the lock file, the engine-cache folder and the state-file folder: each must be
// one plain name there (or absent), never a way out of the folder.
void CheckCodesArePlainNames(const engine::SetupDatabase& db, std::string_view origin) {
  const std::pair<const char*, const std::string*> codes[] = {{"product code", &db.productCode},
                                                              {"revision code", &db.revisionCode}};
  for (const auto& [what, code] : codes) {
    if (!code->empty() && !utils::IsPlainPathComponent(*code)) {
      throw utils::IoError("Setup database " + std::string(origin) + ": the " + what + " \"" +
                           *code + "\" is not a plain name");
    }
  }
}

bool IsList(const DatabaseItem& item) {
  return std::holds_alternative<TextListItem>(item.field) ||
         std::holds_alternative<ListItem>(item.field);
}

// The text a list holds per script line where its form tells: a source location is a file name
// and a line number ("script.txt*1234"), an include level a result name and a depth ("0*0").
// Provided ahead with the offsets, at most what a script with short names needs: a longer text
// grows the list as before, and room left over is given back once the list is read.
size_t TextBytesPerLine(const DatabaseItem& item) {
  switch (item.number) {
    case kSourceLocationItem:
      return 16;
    case kIncludeLevelItem:
      return 3;
    default:
      return 0;
  }
}

DatabasePartRead ParseLines(LineCursor& cursor, std::string_view origin, DatabasePart part = {},
                            const ItemsReadHook& afterItem = nullptr,
                            utils::TextListHandOver* parameters = nullptr) {
  DatabasePartRead read;
  for (size_t i = 0; i < part.first; ++i) {
    if (!IsList(kDatabaseItems[i])) throw std::logic_error("A database part starts after an item");
    size_t lines = 0;
    if (!cursor.TakeLinesUntil(kListEnd, [&](std::string_view) { ++lines; }))
      throw utils::IoError("Setup database " + std::string(origin) + " ends inside item " +
                           std::to_string(kDatabaseItems[i].number));
    // The lists that grow with the script hold about one entry per command: their memory is
    // provided while the lists before them are passed over, not while they are read.
    if (i == 0) {
      for (size_t j = part.first; j < part.end; ++j)
        if (const auto* list = std::get_if<TextListItem>(&kDatabaseItems[j].field))
          (*list)(read.file).ReserveTouched(lines, lines * TextBytesPerLine(kDatabaseItems[j]));
    }
  }
  read.start = cursor.Offset();
  ItemReader reader(cursor, origin, parameters);
  for (size_t i = part.first; i < part.end; ++i) {
    reader.Read(kDatabaseItems[i], read.file);
    if (TextBytesPerLine(kDatabaseItems[i]) > 0)  // the text provided and not needed goes back
      std::get<TextListItem>(kDatabaseItems[i].field)(read.file).shrink_to_fit();
    if (afterItem) afterItem(kDatabaseItems[i].number, read.file);
  }
  read.end = cursor.Offset();
  CheckCodesArePlainNames(read.file.data, origin);  // codes outside the part are empty
  return read;
}

}  // namespace

DatabaseFile ParseSetupDatabase(std::string_view content, std::string_view origin) {
  LineCursor cursor(content);
  return ParseLines(cursor, origin).file;
}

DatabaseFile ParseSetupDatabase(const DatabasePieceReader& read, std::string_view origin) {
  return ParseSetupDatabasePart(read, origin, DatabasePart{}).file;
}

DatabasePartRead ParseSetupDatabasePart(const DatabasePieceReader& read, std::string_view origin,
                                        DatabasePart part, const ItemsReadHook& afterItem,
                                        utils::TextListHandOver* parameters) {
  LineCursor cursor(read);
  return ParseLines(cursor, origin, part, afterItem, parameters);
}

void MoveDatabaseItems(DatabaseFile& from, DatabaseFile& into, DatabasePart part) {
  for (size_t i = part.first; i < part.end; ++i)
    std::visit([&](auto field) { field(into) = std::move(field(from)); }, kDatabaseItems[i].field);
}

engine::SetupDatabase ReadSetupDatabase(const std::string& path) {
  utils::RegularFileReader file(path, kDatabaseReadLimit);
  return ParseSetupDatabase([&](char* buffer, size_t size) { return file.Read(buffer, size); },
                            path)
      .data;
}

}  // namespace stub
