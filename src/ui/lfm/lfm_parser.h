#pragma once

#include <string>
#include <string_view>

#include "ui/lfm/lfm_tree.h"
#include "utils/errors.h"

namespace ui::lfm {

// A form file that cannot be read; the message names the file and the line.
class FormFileError : public utils::RuntimeError {
 public:
  FormFileError(const std::string& file_name, int line, const std::string& message);
  int line() const { return line_; }

 private:
  int line_;
};

// Nesting of objects and values deeper than this is refused (a bound against hostile files).
inline constexpr int kMaxFormNesting = 200;

// Reads the text of a form file: one root object (object, inherited or inline) with its
// properties and nested objects, and nothing after it but blanks. A UTF-8 byte-order mark is
// skipped; lines may end in LF or CR LF. `file_name` only goes into error messages.
Object ParseFormText(std::string_view text, const std::string& file_name);

}  // namespace ui::lfm
