/*
 * Parses form-file text into the Object tree with a recursive-descent Parser. The Parser walks a
 * string_view and keeps a position and a 1-based line counter. Every rule skips blanks first,
 * counting line feeds, and any mismatch throws FormFileError with the line reached so far.
 * ParseObject, ParseProperty and ParseValue call one another for nested objects and values, and a
 * depth bound is checked at each object and value. Strings are decoded to UTF-8, integers go
 * through the shared integer parser, and binary data is turned into upper-case hex.
 */
#include "ui/lfm/lfm_parser.h"

#include "ui/model/property_text.h"
#include "utils/text_case.h"

namespace ui::lfm {
namespace {

// Identifiers are ASCII only; any byte of a UTF-8 letter ends a name.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Encodes one code point as UTF-8; for example U+00E9 becomes C3 A9 and U+1F600 becomes F0 9F 98
// 80.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Parser {
 public:
  Parser(std::string_view text, const std::string& file_name) : text_(text), file_(file_name) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  Object ParseRoot() {
    SkipBlanks();
    Object root = ParseObject(0);
    SkipBlanks();
    if (pos_ < text_.size()) Fail("Text after the end of the root object");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    throw FormFileError(file_, line_, message);
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  void SkipBlanks() {
    while (!AtEnd()) {
      char c = text_[pos_];
      // Only LF advances the line count; CR is skipped as a blank, so CR LF endings count once.
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++pos_;
    }
  }

  void Expect(char c, const char* what) {
    SkipBlanks();
    if (Peek() != c) Fail(std::string("Expected ") + what);
    ++pos_;
  }

  // Depth is 0 at the root object and rises as objects, properties, list items and collection
  // items nest, so all of them share the one bound.
  void CheckDepth(int depth) const {
    if (depth > kMaxFormNesting) Fail("Nesting too deep");
  }

  // A name, dotted or not ("Font.Color", "Form1.ImageList1").
  std::string ParseName(const char* what) {
    SkipBlanks();
    if (!IsIdentStart(Peek())) Fail(std::string("Expected ") + what);
    size_t start = pos_;
    while (!AtEnd()) {
      if (IsIdentChar(text_[pos_])) {
        ++pos_;
      } else if (text_[pos_] == '.' && pos_ + 1 < text_.size() && IsIdentStart(text_[pos_ + 1])) {
        ++pos_;
      } else {
        break;
      }
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  bool PeekKeyword(std::string_view keyword) {
    SkipBlanks();
    // The length check keeps a short remainder from matching. Letter case is ignored, and the
    // trailing test stops "endless" or "objects" from matching "end" or "object".
    if (text_.size() - pos_ < keyword.size()) return false;
    if (!utils::SameTextAsciiLetters(text_.substr(pos_, keyword.size()), keyword)) return false;
    size_t after = pos_ + keyword.size();
    return after >= text_.size() || !IsIdentChar(text_[after]);
  }

  std::int64_t ParseIndex() {
    Expect('[', "\"[\"");
    SkipBlanks();
    size_t start = pos_;
    while (IsDigit(Peek())) ++pos_;
    if (start == pos_) Fail("Expected a creation index");
    std::int64_t index = ParseIntegerOrFail(text_.substr(start, pos_ - start));
    Expect(']', "\"]\"");
    return index;
  }

  // The shared parser's message is rethrown through Fail, so it gains the file name and the
  // current line.
  std::int64_t ParseIntegerOrFail(std::string_view digits) {
    try {
      return model::ParseIntegerText(digits);
    } catch (const utils::RuntimeError& error) {
      Fail(error.what());
    }
  }

  Object ParseObject(int depth) {
    CheckDepth(depth);
    Object object;
    // The caller has already skipped blanks, so this is the line of the object keyword itself.
    object.line = line_;
    if (PeekKeyword("object")) {
      object.kind = Object::Kind::Object;
      pos_ += 6;
    } else if (PeekKeyword("inherited")) {
      object.kind = Object::Kind::Inherited;
      pos_ += 9;
    } else if (PeekKeyword("inline")) {
      object.kind = Object::Kind::Inline;
      pos_ += 6;
    } else {
      Fail("Expected \"object\", \"inherited\" or \"inline\"");
    }
    // "object Button1: TButton" gives a name and a class; "object TButton" without a colon gives
    // only the class and leaves the name empty.
    std::string first = ParseName("a component name or class");
    SkipBlanks();
    if (Peek() == ':') {
      ++pos_;
      object.name = std::move(first);
      object.class_name = ParseName("a class name");
    } else {
      object.class_name = std::move(first);
    }
    SkipBlanks();
    if (Peek() == '[') object.creation_index = ParseIndex();
    while (true) {
      SkipBlanks();
      if (AtEnd()) Fail("Unexpected end of file; \"end\" expected");
      if (PeekKeyword("end")) {
        pos_ += 3;
        return object;
      }
      // Anything that is not a nested object keyword is read as a property, and its value counts
      // one level deeper than the object.
      if (PeekKeyword("object") || PeekKeyword("inherited") || PeekKeyword("inline")) {
        object.children.push_back(ParseObject(depth + 1));
      } else {
        object.properties.push_back(ParseProperty(depth + 1));
      }
    }
  }

  Property ParseProperty(int depth) {
    Property property;
    property.line = line_;
    property.name = ParseName("a property name");
    Expect('=', "\"=\" after the property name");
    property.value = ParseValue(depth);
    return property;
  }

  Value ParseValue(int depth) {
    CheckDepth(depth);
    SkipBlanks();
    Value value;
    value.line = line_;
    char c = Peek();
    if (c == '\'' || c == '#') {
      value.type = Value::Type::String;
      value.text = ParseStringWithContinuations();
    } else if (c == '-' || c == '+' || IsDigit(c) || c == '$') {
      ParseNumber(value);
    } else if (IsIdentStart(c)) {
      value.type = Value::Type::Identifier;
      value.text = ParseName("a value");
    } else if (c == '[') {
      value.type = Value::Type::Set;
      value.members = ParseSetMembers();
    } else if (c == '(') {
      value.type = Value::Type::List;
      ++pos_;
      while (true) {
        SkipBlanks();
        if (AtEnd()) Fail("Unexpected end of file in a list");
        if (Peek() == ')') break;
        value.items.push_back(ParseValue(depth + 1));
      }
      ++pos_;
    } else if (c == '<') {
      value.type = Value::Type::Collection;
      ++pos_;
      ParseCollection(value, depth);
    } else if (c == '{') {
      value.type = Value::Type::Binary;
      ++pos_;
      ParseBinary(value);
    } else {
      Fail(AtEnd() ? "Unexpected end of file; a value expected" : "Expected a value");
    }
    return value;
  }

  // Examples: "12" and "-3" are classed Integer, "1.5" and "2e10" Float, and "$FF" Integer. In
  // "1e" no exponent digit follows, so the 'e' is left unread and then refused as an identifier
  // character.
  void ParseNumber(Value& value) {
    size_t start = pos_;
    if (Peek() == '-' || Peek() == '+') ++pos_;
    if (Peek() == '$') {
      ++pos_;
      while (IsHexDigit(Peek())) ++pos_;
      value.type = Value::Type::Integer;
    } else {
      bool is_float = false;
      while (IsDigit(Peek())) ++pos_;
      if (Peek() == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
        is_float = true;
        ++pos_;
        while (IsDigit(Peek())) ++pos_;
      }
      if (Peek() == 'e' || Peek() == 'E') {
        size_t exponent = pos_ + 1;
        if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-'))
          ++exponent;
        if (exponent < text_.size() && IsDigit(text_[exponent])) {
          is_float = true;
          pos_ = exponent;
          while (IsDigit(Peek())) ++pos_;
        }
      }
      value.type = is_float ? Value::Type::Float : Value::Type::Integer;
    }
    std::string_view number = text_.substr(start, pos_ - start);
    // A letter or digit right after the number, as in "12px", is refused instead of being split
    // into two tokens.
    if (IsIdentChar(Peek())) Fail("Invalid number \"" + std::string(number) + Peek() + "\"");
    if (value.type == Value::Type::Float) {
      value.text = std::string(number);
      return;
    }
    // Floats keep their written form, but integers are re-rendered from the parsed value, so their
    // text holds decimal digits whatever notation was written.
    value.integer = ParseIntegerOrFail(number);
    value.text = std::to_string(value.integer);
  }

  // Members are names or bare digit runs separated by commas; "[]" is empty, and "[a,]" fails
  // because a member must follow each comma.
  std::vector<std::string> ParseSetMembers() {
    ++pos_;  // '['
    std::vector<std::string> members;
    SkipBlanks();
    if (Peek() == ']') {
      ++pos_;
      return members;
    }
    while (true) {
      SkipBlanks();
      if (IsDigit(Peek())) {
        size_t start = pos_;
        while (IsDigit(Peek())) ++pos_;
        members.emplace_back(text_.substr(start, pos_ - start));
      } else {
        members.push_back(ParseName("a set member"));
      }
      SkipBlanks();
      if (Peek() == ']') {
        ++pos_;
        return members;
      }
      Expect(',', "\",\" or \"]\" in a set");
    }
  }

  void ParseCollection(Value& value, int depth) {
    while (true) {
      SkipBlanks();
      if (AtEnd()) Fail("Unexpected end of file in a collection");
      if (Peek() == '>') {
        ++pos_;
        return;
      }
      if (!PeekKeyword("item")) Fail("Expected \"item\" or \">\" in a collection");
      CollectionItem entry;
      entry.line = line_;
      pos_ += 4;
      while (true) {
        SkipBlanks();
        if (AtEnd()) Fail("Unexpected end of file in a collection item");
        if (PeekKeyword("end")) {
          pos_ += 3;
          break;
        }
        entry.properties.push_back(ParseProperty(depth + 1));
      }
      value.entries.push_back(std::move(entry));
    }
  }

  void ParseBinary(Value& value) {
    while (true) {
      SkipBlanks();
      if (AtEnd()) Fail("Unexpected end of file in binary data");
      if (text_[pos_] == '}') {
        ++pos_;
        break;
      }
      size_t start = pos_;
      while (IsHexDigit(Peek())) ++pos_;
      if (start == pos_) Fail("Invalid character in binary data");
      value.text.append(text_.substr(start, pos_ - start));
    }
    // Only hex digits reach here, so every character at or above 'a' is one of a to f and is
    // shifted to upper case.
    for (char& c : value.text)
      if (c >= 'a') c = static_cast<char>(c - 'a' + 'A');
    // The count is checked after the runs are joined, so a byte may be split across lines but an
    // odd total fails.
    if (value.text.size() % 2 != 0) Fail("Binary data with an odd number of hex digits");
  }

  // One string: quoted parts and #nnn codes side by side, joined with the parts after "+".
  std::string ParseStringWithContinuations() {
    std::string out = ParseStringToken();
    while (true) {
      // Position and line are saved and restored together when no "+" follows, so the caller's own
      // blank skipping counts those line feeds only once.
      size_t save_pos = pos_;
      int save_line = line_;
      SkipBlanks();
      if (Peek() != '+') {
        pos_ = save_pos;
        line_ = save_line;
        return out;
      }
      ++pos_;
      SkipBlanks();
      if (Peek() != '\'' && Peek() != '#') Fail("Expected a string after \"+\"");
      out += ParseStringToken();
    }
  }

  // Codes of #nnn are UTF-16 units; a pair of surrogate codes forms one character.
  std::string ParseStringToken() {
    std::string out;
    // A high surrogate waits here for its low partner; a high one followed by anything else, or a
    // lone low one, becomes U+FFFD.
    std::uint32_t pending_high = 0;
    auto flush_high = [&] {
      if (pending_high) AppendUtf8(out, 0xFFFD);
      pending_high = 0;
    };
    // Adjacent parts such as 'a'#13#10'b' join without "+", because the loop runs until a
    // character that starts neither kind of part.
    while (true) {
      char c = Peek();
      if (c == '\'') {
        flush_high();
        ++pos_;
        while (true) {
          // A quoted part may not cross a line end; a doubled quote inside it stands for one quote
          // character.
          if (AtEnd() || text_[pos_] == '\n' || text_[pos_] == '\r') Fail("Unterminated string");
          if (text_[pos_] == '\'') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
              out += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          out += text_[pos_++];
        }
      } else if (c == '#') {
        ++pos_;
        std::uint32_t code = ParseCharCode();
        if (code >= 0xD800 && code <= 0xDBFF) {
          flush_high();
          pending_high = code;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          // For example #55357#56832 is the pair D83D DE00: ((0xD83D - 0xD800) << 10) + (0xDE00 -
          // 0xDC00) + 0x10000 gives U+1F600.
          if (pending_high)
            AppendUtf8(out, 0x10000 + ((pending_high - 0xD800) << 10) + (code - 0xDC00));
          else
            AppendUtf8(out, 0xFFFD);
          pending_high = 0;
        } else {
          flush_high();
          AppendUtf8(out, code);
        }
      } else {
        flush_high();
        return out;
      }
    }
  }

  std::uint32_t ParseCharCode() {
    std::uint32_t code = 0;
    size_t start = pos_;
    if (Peek() == '$') {
      ++pos_;
      // A hex code reads at most five digits after "$" and a decimal code at most six; another hex
      // digit after them, or a value above FFFF, is refused as out of range.
      while (IsHexDigit(Peek()) && pos_ - start <= 5) {
        char h = text_[pos_++];
        code = code * 16 + static_cast<std::uint32_t>(IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
      }
      if (pos_ - start < 2) Fail("Expected a character code after \"#\"");
    } else {
      while (IsDigit(Peek()) && pos_ - start < 6)
        code = code * 10 + static_cast<std::uint32_t>(text_[pos_++] - '0');
      if (pos_ == start) Fail("Expected a character code after \"#\"");
    }
    if (IsHexDigit(Peek()) || code > 0xFFFF) Fail("Character code out of range");
    return code;
  }

  std::string_view text_;
  const std::string& file_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

FormFileError::FormFileError(const std::string& file_name, int line, const std::string& message)
    : utils::RuntimeError("Form file \"" + file_name + "\", line " + std::to_string(line) + ": " +
                          message),
      line_(line) {}

Object ParseFormText(std::string_view text, const std::string& file_name) {
  return Parser(text, file_name).ParseRoot();
}

}  // namespace ui::lfm
