/*
 * Turns setup.conf text into a SetupConfig. ParseSetupConfig makes a fresh ConfigParser, whose
 * Parse walks the text one line at a time and splits each line at its first "=". Dotted keys go to
 * ApplyNamed, the repeatable header and media_move keys append to lists, and all other keys go
 * through a setter table in ApplySingle. The shared seen_ set catches repeated keys, and line_
 * gives every failure its line number. Parse moves config_ out, so each parser serves one call
 * only.
 */
#include "bundle-builder/setup_conf.h"

#include <charconv>
#include <functional>
#include <map>
#include <set>

#include "bundle-builder/source_error.h"
#include "engine/variables/stored_password.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace bundle {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Strips only spaces and tabs, and returns an empty string for an all-blank input.
std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

// Always yields at least one part: "" gives {""}, and "a || b" gives {"a", "", "b"}. ApplyNamed
// relies on this when it reads parts[0].
std::vector<std::string> SplitAtBars(std::string_view text) {
  std::vector<std::string> parts;
  for (;;) {
    size_t bar = text.find('|');
    parts.push_back(Trim(text.substr(0, bar)));
    if (bar == std::string_view::npos) return parts;
    text.remove_prefix(bar + 1);
  }
}

template <typename Int>
bool ParseInteger(std::string_view text, Int& value) {
  // The whole text must be consumed, so "12x", "" and out-of-range values all fail; from_chars
  // also rejects a leading "+" or blank.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

class ConfigParser {
 public:
  explicit ConfigParser(const std::string& fileName) : fileName_(fileName) {}

  SetupConfig Parse(std::string_view text, const std::string& defaultBuildDate) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    auto& db = config_.database.data;
    // Defaults are set before the loop so that keys in the file override them.
    db.buildDate = defaultBuildDate;
    db.defaultLanguage = "English";
    db.setupVersion = "1.0";
    while (!text.empty()) {
      // Every physical line is counted, skipped ones included, so reported numbers match the file.
      ++line_;
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // A last line with no newline is consumed whole.
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
      std::string content = Trim(line);
      if (content.empty() || content.starts_with('#')) continue;
      // Only the first "=" splits, so "a = b=c" gives key "a" and value "b=c".
      size_t equals = content.find('=');
      if (equals == std::string::npos) Fail("expected \"key = value\"");
      // Only one trailing "\r" was removed above; any other carriage return left in the line ends
      // up here.
      if (content.find_first_of("\r") != std::string::npos)
        Fail("a carriage return inside the line");
      Apply(Trim(std::string_view(content).substr(0, equals)),
            Trim(std::string_view(content).substr(equals + 1)));
    }
    if (!seen_.contains("name")) Fail(0, "the bundle name is missing (name = ...)");
    // The check uses seen_, so an explicit empty title stays empty and is not replaced by the
    // name.
    if (!seen_.contains("title")) db.productTitle = config_.name;
    return std::move(config_);
  }

 private:
  void Apply(const std::string& key, const std::string& value) {
    std::string lowerKey = utils::LowerCase(key);
    // Only the first dot splits: "password.a.b" gives the name "a.b". The prefix is lowercased,
    // while the name keeps its case.
    size_t dot = key.find('.');
    if (dot != std::string::npos) {
      std::string prefix = lowerKey.substr(0, dot);
      std::string suffix = key.substr(dot + 1);
      if (suffix.empty()) Fail("\"" + key + "\" needs a name after the \".\"");
      ApplyNamed(prefix, suffix, value);
      return;
    }
    auto& db = config_.database.data;
    // header and media_move are never entered in seen_, so they may repeat.
    if (lowerKey == "header") {
      ListEntry(db.commandHeaders, value);
    } else if (lowerKey == "media_move") {
      auto parts = SplitAtBars(value);
      if (parts.size() != 3) Fail("media_move needs \"archive | file | subfolder\"");
      // Each media_move adds three consecutive entries, for example "a.zip | f.txt | sub" adds
      // "a.zip", "f.txt", "sub".
      for (auto& part : parts) ListEntry(db.mediaFileMoves, part);
    } else {
      ApplySingle(lowerKey, key, value);
    }
  }

  void ApplyNamed(const std::string& prefix, const std::string& name, const std::string& value) {
    auto& db = config_.database.data;
    if (prefix == "install_files") {
      int group = 0;
      // "install_files.02" parses as group 2. Entries are not checked against seen_, so one group
      // may hold many files.
      if (!ParseInteger(std::string_view(name), group) || group < 1)
        Fail("install_files needs a line count from 1, as in install_files.1");
      auto parts = SplitAtBars(value);
      if (parts.size() > 2 || parts[0].empty())
        Fail("install_files needs \"source\" or \"source | target subfolder\"");
      config_.installFiles.push_back({group, parts[0], parts.size() > 1 ? parts[1] : "", line_});
      return;
    }
    // Each of these lists alternates between a name entry and a value entry.
    std::vector<std::string>* pairs = nullptr;
    if (prefix == "compiler") {
      pairs = &db.compilerVariables;
    } else if (prefix == "password") {
      pairs = &db.mediaPasswordTable;
    } else if (prefix == "component") {
      std::int64_t size = 0;
      // The size is only validated here; the list keeps the original text.
      if (!ParseInteger(std::string_view(value), size) || size < 0)
        Fail("a component size must be a number of bytes");
      pairs = &db.componentSizes;
    } else {
      Fail("unknown key \"" + prefix + "." + name + "\"");
    }
    // The uppercased name makes "compiler.Foo" and "compiler.FOO" clash, while the stored name
    // keeps its given case.
    if (!seen_.insert(prefix + "." + utils::UpperCase(name)).second)
      Fail("\"" + prefix + "." + name + "\" is given twice");
    ListEntry(*pairs, name);
    // The source folder holds the clear password; the database only ever the stored entry.
    ListEntry(*pairs, prefix == "password" ? engine::EncodeStoredPassword(value) : value);
  }

  void ApplySingle(const std::string& lowerKey, const std::string& key, const std::string& value) {
    auto& file = config_.database;
    auto& db = file.data;
    using Setter = std::function<void(const std::string&)>;
    // The table is rebuilt on every call. Its lambdas capture by reference and run before the call
    // returns.
    const std::map<std::string, Setter> setters{
        {"name", [&](const std::string& v) { SetName(v); }},
        {"title", [&](const std::string& v) { db.productTitle = v; }},
        {"product_code", [&](const std::string& v) { db.productCode = PlainCode(v); }},
        {"company", [&](const std::string& v) { db.companyName = v; }},
        {"company2", [&](const std::string& v) { file.unused.companyExtraLines[0] = v; }},
        {"company3", [&](const std::string& v) { file.unused.companyExtraLines[1] = v; }},
        {"company4", [&](const std::string& v) { file.unused.companyExtraLines[2] = v; }},
        {"company5", [&](const std::string& v) { file.unused.companyExtraLines[3] = v; }},
        {"version", [&](const std::string& v) { db.setupVersion = v; }},
        {"revision_code", [&](const std::string& v) { db.revisionCode = PlainCode(v); }},
        {"build_mode", [&](const std::string& v) { db.buildMode = BuildMode(v); }},
        {"ask_language", [&](const std::string& v) { db.askLanguage = Truth(v); }},
        {"default_language", [&](const std::string& v) { db.defaultLanguage = v; }},
        {"build_date", [&](const std::string& v) { db.buildDate = BuildDate(v); }},
        {"native_progress_total",
         [&](const std::string& v) {
           if (!ParseInteger(std::string_view(v), db.nativeProgressTotal))
             Fail("native_progress_total must be a whole number");
         }},
    };
    auto setter = setters.find(lowerKey);
    if (setter == setters.end()) Fail("unknown key \"" + key + "\"");
    // An unknown key is reported before a repeat of a known one.
    if (!seen_.insert(lowerKey).second) Fail("\"" + key + "\" is given twice");
    setter->second(value);
  }

  void SetName(const std::string& name) {
    // The name becomes a folder and a file name in the bundle and in the payload.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
      Fail("the name must be a plain file name (no \"/\")");
    config_.name = name;
  }

  // The codes name files and folders of the run; the runtime refuses to start with one that
  // could lead out of them.
  const std::string& PlainCode(const std::string& code) {
    // An empty code is accepted unchanged.
    if (!code.empty() && !utils::IsPlainPathComponent(code))
      Fail("a code must be a plain name (no \"/\", not \".\" or \"..\")");
    return code;
  }

  std::int32_t BuildMode(const std::string& value) {
    static const std::pair<std::string_view, std::int32_t> kModes[] = {
        {"CD", 0}, {"SFX", 1}, {"WEB", 2}, {"PATCH", 3}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}};
    // Matching goes through SameText, so "sfx" and "2" both give mode 2.
    for (const auto& [text, mode] : kModes)
      if (utils::SameText(value, text)) return mode;
    Fail("build_mode must be CD, SFX, WEB, PATCH or 0 to 3");
  }

  bool Truth(const std::string& value) {
    if (utils::SameText(value, "TRUE")) return true;
    if (utils::SameText(value, "FALSE")) return false;
    Fail("expected TRUE or FALSE");
  }

  std::string BuildDate(const std::string& value) {
    // Only the length and the digits are checked, so a value such as 99999999 passes.
    if (value.size() != 8 || value.find_first_not_of("0123456789") != std::string::npos)
      Fail("build_date must be eight digits, YYYYMMDD");
    return value;
  }

  // A lone "$" would end the list in the database.
  void ListEntry(std::vector<std::string>& list, const std::string& value) {
    if (value == stub::kListEnd) Fail("a lone \"$\" cannot be stored in this list");
    list.push_back(value);
  }

  [[noreturn]] void Fail(const std::string& reason) const { Fail(line_, reason); }
  // Every path ends in a throw, which lets BuildMode, Truth and the setters skip a return after
  // Fail.
  [[noreturn]] void Fail(int line, const std::string& reason) const {
    if (line == 0) throw SourceError(fileName_, reason);
    throw SourceError(fileName_, line, reason);
  }

  // Holds a reference, so the string given to the constructor must outlive the parser; in
  // ParseSetupConfig both last for the whole call.
  const std::string& fileName_;
  SetupConfig config_;
  // Holds lowercased single keys and "prefix.UPPERNAME" entries for dotted keys, so the two kinds
  // cannot collide.
  std::set<std::string> seen_;
  int line_ = 0;
};

}  // namespace

SetupConfig ParseSetupConfig(std::string_view text, const std::string& fileName,
                             const std::string& defaultBuildDate) {
  // The temporary parser is used once; its moved-out config_ becomes the result.
  return ConfigParser(fileName).Parse(text, defaultBuildDate);
}

}  // namespace bundle
