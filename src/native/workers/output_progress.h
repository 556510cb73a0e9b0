#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace native {

// Turns a child's captured output, read in pieces, into the progress variables: the text is
// what followed the last line break of the previous piece (all of it when it had none) followed
// by the new piece; a number
// right after the piece's first "%" (up to a blank or the piece's end) is the position. A UTF-8
// sequence cut at a piece's end is held back and joins the next piece, so no text is ever split
// inside a character.
class OutputProgress {
 public:
  struct Update {
    std::string progressText;
    std::optional<std::string> progress;  // decimal text, when the piece carried a percentage
  };
  Update Feed(std::string_view piece);

 private:
  std::string carried_;
  std::string heldBack_;
};

// The length of text without an incomplete UTF-8 sequence at its end.
size_t CompleteUtf8Length(std::string_view text);

}  // namespace native
