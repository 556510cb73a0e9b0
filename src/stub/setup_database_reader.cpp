#include "stub/setup_database_reader.h"

#include <charconv>
#include <optional>
#include <type_traits>
#include <utility>

#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace stub {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits the database into lines ending in LF, CR LF or a lone CR.
class LineCursor {
 public:
  explicit LineCursor(std::string_view content) : text_(content) {
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  int LineNumber() const { return line_; }

  // The next line without its line end; none at the end of the text.
  std::optional<std::string_view> NextLine() {
    if (AtEnd()) return std::nullopt;
    size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end;
    SkipLineEnd();
    return line;
  }

  // Skips blanks, tabs and line ends; answers false when the text ends first.
  bool SkipSpace() {
    while (!AtEnd()) {
      char c = text_[pos_];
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
  std::string_view Word() {
    size_t end = text_.find_first_of(" \t\r\n", pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view word = text_.substr(pos_, end - pos_);
    pos_ = end;
    return word;
  }

 private:
  void SkipLineEnd() {
    if (AtEnd()) return;
    if (text_[pos_] == '\r') {
      ++pos_;
      if (!AtEnd() && text_[pos_] == '\n') ++pos_;
    } else if (text_[pos_] == '\n') {
      ++pos_;
    } else {
      return;
    }
    ++line_;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

class ItemReader {
 public:
  ItemReader(std::string_view content, std::string_view origin)
      : cursor_(content), origin_(origin) {}

  void Read(const DatabaseItem& item, DatabaseFile& file) {
    item_ = &item;
    std::visit([&](auto field) { ReadInto(field(file)); }, item.field);
  }

 private:
  void ReadInto(std::vector<std::string>& list) {
    int firstLine = cursor_.LineNumber();
    list.reserve(list.size() + LinesBeforeListEnd());  // lists run to a line per script line
    while (auto line = cursor_.NextLine()) {
      if (*line == kListEnd) return;
      list.emplace_back(*line);
    }
    Fail("ends inside the list that starts on line " + std::to_string(firstLine));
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
    std::string_view word = cursor_.Word();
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

  // How many lines the list holds (all the rest when it is not closed): a count first, so the
  // list takes exactly its room instead of up to twice that while it grows.
  size_t LinesBeforeListEnd() const {
    LineCursor ahead = cursor_;
    size_t count = 0;
    for (auto line = ahead.NextLine(); line && *line != kListEnd; line = ahead.NextLine()) ++count;
    return count;
  }

  [[noreturn]] void Fail(const std::string& reason) const {
    throw utils::IoError("Setup database " + std::string(origin_) + ": item " +
                         std::to_string(item_->number) + " (" + std::string(item_->what) + ") " +
                         reason);
  }

  LineCursor cursor_;
  std::string_view origin_;
  const DatabaseItem* item_ = nullptr;
};

// A parameter field that is a lone "$" cannot stand in a list; it is stored under a stand-in.
void RestoreDollarFields(std::vector<std::string>& parameters) {
  for (auto& entry : parameters) {
    if (utils::SameText(entry, kWildDollarField) || utils::SameText(entry, kDollarField))
      entry = kListEnd;
  }
}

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

}  // namespace

DatabaseFile ParseSetupDatabase(std::string_view content, std::string_view origin) {
  DatabaseFile file;
  ItemReader reader(content, origin);
  for (const auto& item : kDatabaseItems) {
    reader.Read(item, file);
    if (item.number == kParameterItem) RestoreDollarFields(file.data.scriptParameters);
  }
  CheckCodesArePlainNames(file.data, origin);
  return file;
}

engine::SetupDatabase ReadSetupDatabase(const std::string& path) {
  return ParseSetupDatabase(utils::ReadFileBytes(path, kDatabaseReadLimit), path).data;
}

}  // namespace stub
