#include "utils/print_text_file.h"

#include "utils/errors.h"
#include "utils/line_reader.h"

namespace utils {

void PrintTextFile(const std::string& path, std::ostream& out) {
  try {
    LineReader lines = LineReader::FromFile(path);
    while (!lines.AtEnd()) out << lines.ReadLine() << '\n';
    out.flush();
  } catch (const IoError&) {
    // Printing is a debugging aid: a missing or unreadable file prints nothing.
  }
}

}  // namespace utils
