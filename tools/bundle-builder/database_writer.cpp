/*
 * Serialises a setup database into the line-based text the runtime reads. FormatSetupDatabase
 * walks stub::kDatabaseItems in order and lets one ItemWriter visit each item's field accessor.
 * The writer emits one line per value and closes each list with the list-end line. It throws
 * RuntimeError, naming the item, for any value the format cannot carry.
 */
#include "bundle-builder/database_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <type_traits>

#include "utils/errors.h"
#include "utils/text_case.h"

namespace bundle {
namespace {

class ItemWriter {
 public:
  void Write(const stub::DatabaseItem& item, stub::DatabaseFile& file) {
    item_ = &item;
    // item.field is a variant of accessors; the chosen one is called with the file, and the type
    // of the value it returns picks the WriteFrom overload.
    std::visit([&](auto field) { WriteFrom(field(file)); }, item.field);
  }

  std::string Text() && { return std::move(out_); }

 private:
  void WriteFrom(const std::vector<std::string>& list) { WriteList(list); }
  void WriteFrom(const utils::TextList& list) { WriteList(list); }

  template <typename List>
  void WriteList(const List& list) {
    for (const std::string_view entry : list) {
      if (item_->number == stub::kParameterItem) {
        if (utils::SameText(entry, stub::kDollarField) ||
            utils::SameText(entry, stub::kWildDollarField)) {
          Fail("the field \"" + std::string(entry) + "\" would read back as \"$\"");
        }
        // In the parameter list, a field equal to the list end is written as the dollar field.
        // Fields already spelled in either dollar form are refused, because they would read back
        // as "$".
        WriteLine(entry == stub::kListEnd ? stub::kDollarField : entry);
      } else {
        // Other lists have no escape, so a value equal to the list end is refused.
        if (entry == stub::kListEnd) Fail("a lone \"$\" would end the list early");
        WriteLine(entry);
      }
    }
    WriteLine(stub::kListEnd);
  }

  void WriteFrom(const std::string& line) { WriteLine(line); }
  void WriteFrom(bool flag) { WriteLine(flag ? stub::kTrueLine : stub::kFalseLine); }

  template <typename Int>
  requires std::is_integral_v<Int>
  void WriteFrom(Int number) { WriteLine(std::to_string(number)); }

  void WriteLine(std::string_view line) {
    // Each value must stay on one line, because a break would split it into two entries.
    if (line.find_first_of("\r\n") != std::string_view::npos)
      Fail("a value holds a line break: \"" + std::string(line) + "\"");
    out_.append(line);
    out_.push_back('\n');
  }

  [[noreturn]] void Fail(const std::string& reason) const {
    throw utils::RuntimeError("Cannot write setup database item " + std::to_string(item_->number) +
                              " (" + std::string(item_->what) + "): " + reason);
  }

  std::string out_;
  const stub::DatabaseItem* item_ = nullptr;
};

}  // namespace

std::string FormatSetupDatabase(const stub::DatabaseFile& file) {
  stub::DatabaseFile source = file;  // the item accessors hand out references to a mutable file
  ItemWriter writer;
  for (const auto& item : stub::kDatabaseItems) writer.Write(item, source);
  return std::move(writer).Text();
}

void WriteSetupDatabase(const stub::DatabaseFile& file, const std::string& path) {
  // Formatting happens before the file is opened, so a value that cannot be written leaves no file
  // created or truncated.
  std::string text = FormatSetupDatabase(file);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw utils::IoError("Cannot create " + path + ": " + std::strerror(errno));
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) throw utils::IoError("Cannot write " + path);
}

}  // namespace bundle
