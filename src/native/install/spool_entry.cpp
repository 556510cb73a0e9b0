/*
 * Turns a script line into the spool record of a queued action, and weighs queued actions for the
 * progress total. FieldsOf picks, for each action, which fields of the line go into the record and
 * in what form: raw, with variables expanded, as a cleaned path, or cut at '|'. Where the action
 * takes them, the interpreter's context items come first. BuildSpoolEntry joins the items as comma
 * text. Weights come from a fixed table, except Copy/Move Local Files, which is weighed by the
 * sizes of the files its search finds.
 */
#include "native/install/spool_entry.h"

#include <sys/stat.h>

#include <functional>
#include <map>

#include "engine/features/byte_counts.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/field_split.h"
#include "engine/support/script_text.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "utils/comma_text.h"
#include "utils/file_search.h"
#include "utils/path_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace native {
namespace {

// The fields of one script line in the forms the records take them.
class LineFields {
 public:
  LineFields(const engine::ScriptRun& script, int lineNumber)
      : script_(script), line_(static_cast<size_t>(lineNumber - 1)) {}

  std::string Raw(size_t n) const { return std::string(script_.FieldOf(line_, n)); }
  std::string Expanded(size_t n) const { return engine::ExpandVariables(Raw(n)); }
  std::string Cleaned(size_t n) const { return engine::CleanPath(Raw(n)); }
  // Both brackets become '$', so a field written with [NAME] expands like $NAME$: "[DIR]x" is
  // expanded as "$DIR$x".
  std::string BracketExpanded(size_t n) const {
    std::string text = Raw(n);
    for (char& c : text)
      if (c == '[' || c == ']') c = '$';
    return engine::ExpandVariables(text);
  }
  // Left gives the part SplitAtSeparator puts left of '|'. Right gives everything after the first
  // '|', or the fallback when there is none: Right("a|b|c") is "b|c".
  static std::string Left(const std::string& text) { return Split(text).first; }
  static std::string Right(const std::string& text, const std::string& fallback = "") {
    const size_t bar = text.find('|');
    return bar == std::string::npos ? fallback : text.substr(bar + 1);
  }

 private:
  static std::pair<std::string, std::string> Split(const std::string& text) {
    std::string left, right;
    engine::SplitAtSeparator(text, left, right, "|");
    return {left, right};
  }
  const engine::ScriptRun& script_;
  size_t line_;
};

using Items = std::vector<std::string>;

// Root code 4 is resolved by ALLUSERS: true gives 2, anything else 1, and other codes pass
// through. A field without '|' gets an empty rest: "4|Software" with ALLUSERS TRUE gives
// "2|Software", and "3" gives "3|".
std::string RegistryRoot(const std::string& field) {
  const size_t bar = field.find('|');
  std::string code = field.substr(0, bar);
  const std::string rest = bar == std::string::npos ? std::string() : field.substr(bar + 1);
  if (code == "4")
    code = utils::TextToBoolDefault(engine::GetVariable("ALLUSERS"), false) ? "2" : "1";
  return code + "|" + rest;
}

Items FieldsOf(const std::string& action, const LineFields& f, const Items& context) {
  auto withContext = [&](Items tail) {
    Items items = context;
    items.insert(items.end(), tail.begin(), tail.end());
    return items;
  };
  if (action == "Install Files")
    return withContext({f.Cleaned(3), f.Raw(4), f.Raw(5), f.Raw(6), f.Raw(7), f.Raw(9), f.Raw(10),
                        f.Raw(11), f.Raw(12)});
  if (action == "Create Folder") return {f.Cleaned(1)};
  if (action == "Create Link") return withContext({f.Cleaned(2), f.Raw(3), f.Raw(4), f.Raw(5)});
  // Only the part before '|' of fields 7, 8 and 9 is kept.
  if (action == "Create Shortcut")
    return withContext({engine::CleanPath(LineFields::Left(f.Raw(7))), LineFields::Left(f.Raw(8)),
                        LineFields::Left(f.Raw(9))});
  if (action == "Create File Type") return withContext({f.Raw(6), f.Raw(7)});
  if (action == "Edit INI File") {
    std::string folder = f.Cleaned(1);
    // The '/' is added only when a folder is given, so an empty folder leaves the bare file name.
    if (!folder.empty()) folder += "/";
    return {folder + f.Expanded(2), f.Expanded(4), f.Expanded(5), f.Expanded(6), f.Expanded(3)};
  }
  if (action == "Delete Files") return {f.Cleaned(1), f.Expanded(2)};
  if (action == "Copy/Move Local Files")
    return {
        f.Cleaned(1), f.Expanded(2), f.Cleaned(3), f.Raw(5), LineFields::Right(f.Raw(6), "FALSE"),
        f.Cleaned(4)};
  if (action == "Write Registry") {
    std::string type = f.Raw(7);
    // Field 6 true forces STRING. Otherwise field 7 true gives INTEGER, and failing both, the text
    // of field 7 itself is the type.
    if (utils::TextToBoolStrict(f.Raw(6)))
      type = "STRING";
    else if (utils::TextToBoolStrict(f.Raw(7)))
      type = "INTEGER";
    // Field 1 equal to "10" becomes TRUE; any other text becomes FALSE.
    return {f.Raw(1) == "10" ? "TRUE" : "FALSE",
            RegistryRoot(f.Raw(2)),
            f.Cleaned(3),
            f.Cleaned(4),
            f.Cleaned(5),
            type};
  }
  if (action == "Set Environment")
    return {f.Expanded(1), f.Expanded(2), f.Raw(3), f.Raw(4), f.Raw(5), f.Raw(6)};
  if (action == "Create ODBC DSN")
    return {f.Expanded(1), f.Expanded(2), f.Raw(3), f.BracketExpanded(4)};
  if (action == "Install ODBC Driver")
    return withContext({f.Expanded(1), f.Cleaned(4), f.BracketExpanded(6)});
  if (action == "Install Assembly") return withContext({f.Cleaned(3), f.Raw(2)});
  if (action == "Install Service")
    return withContext({f.Cleaned(2), f.Raw(7), f.Raw(8), f.Raw(11), f.Raw(12), f.Expanded(13),
                        f.Expanded(14), f.Expanded(15)});
  if (action == "Control Service") return withContext({f.Cleaned(2), f.Raw(3), f.Raw(5), f.Raw(4)});
  if (action == "Configure Service")
    return withContext({f.Raw(5), f.Raw(6), f.Raw(7), f.Cleaned(8)});
  if (action == "Configure Service Failure") return withContext({f.Raw(5), f.Raw(6)});
  // An action not listed gives an empty record.
  return {};
}

bool IsSection(const std::string& action) {
  return action == "DELAYEDINSTALL" || action == "ROLLBACK" || action == "UNINSTALL";
}

}  // namespace

std::string BuildSpoolEntry(const std::string& action, const engine::ScriptRun& script,
                            int lineNumber, const std::vector<std::string>& context) {
  // Section names and line numbers below 1 have no line to read, so their record is empty.
  if (IsSection(action) || lineNumber < 1) return {};
  return utils::ToCommaText(FieldsOf(action, LineFields(script, lineNumber), context));
}

std::int64_t SpoolWeightTable(const std::string& action) {
  // Actions not listed here weigh 0, Copy/Move Local Files included; CopyMoveWeight weighs that
  // one.
  static const std::map<std::string, std::int64_t, std::less<>> weights = {
      {"Write Registry", 512},
      {"Create Link", 1024},
      {"Control Service", 2097152},
      {"Configure Service", 10240},
      {"Configure Service Failure", 25600},
      {"Create Shortcut", 10240},
      {"Create File Type", 5120},
      {"Create Folder", 1024},
      {"Delete Files", 102400},
      {"Set Environment", 1024},
      {"Edit INI File", 10240},
      {"Create ODBC DSN", 5120},
  };
  auto found = weights.find(action);
  return found == weights.end() ? 0 : found->second;
}

std::int64_t CopyMoveWeight(const std::string& record) {
  Items items = utils::FromCommaText(record);
  // Padded to six items, so a short record reads empty fields.
  items.resize(std::max<size_t>(items.size(), 6));
  const bool recursive = utils::TextToBoolStrict(items[4]);
  // Item 3 is the raw field 5; its part after '|' decides whether links are skipped, FALSE when it
  // has no '|'. Item 4 already holds the recursion flag taken the same way from field 6.
  const bool noLinks = utils::TextToBoolStrict(LineFields::Right(items[3], "FALSE"));
  utils::PathList files;
  utils::SearchFilesInto(files, utils::IncludeDelimiterIfAny(items[0]), items[1], recursive,
                         utils::kFolderAttribute, ';', ';', noLinks);
  std::int64_t total = 0;
  for (const auto& file : files) {
    struct stat info {};
    // A file whose size cannot be read adds -1; SaturatingAdd keeps the sum from overflowing.
    total = engine::SaturatingAdd(total, ::stat(file.c_str(), &info) == 0 ? info.st_size : -1);
  }
  return total;
}

}  // namespace native
