#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/setup_database.h"
#include "utils/text_list.h"

// The layout of the setup database file: 25 items in a fixed order, each a list of lines closed
// by a line "$", a single line or an integer. The reader and the bundle builder's writer both
// walk this one table, so the two can never disagree about the order.
namespace stub {

// Items that the runtime reads past without using. The writer fills them so that a database it
// writes carries every item; the reader drops them.
struct UnusedDatabaseItems {
  std::vector<std::string> item7;                // a list
  std::array<std::string, 4> companyExtraLines;  // item 8, lines 2 to 5
  std::uint32_t item20 = 0;
};

// The whole content of a database file.
struct DatabaseFile {
  engine::SetupDatabase data;
  UnusedDatabaseItems unused;
};

// Lines that close a list or that stand for a lone "$" parameter field.
inline constexpr std::string_view kListEnd = "$";
inline constexpr std::string_view kDollarField = "$DOLLAR$";
inline constexpr std::string_view kWildDollarField = "$WILD_DOLLAR$";
inline constexpr std::string_view kTrueLine = "TRUE";
inline constexpr std::string_view kFalseLine = "FALSE";

// One accessor per item kind; each names the field of DatabaseFile that the item fills.
using ListItem = std::vector<std::string>& (*)(DatabaseFile&);
using TextListItem = utils::TextList& (*)(DatabaseFile&);  // the lists that grow with the script
using LineItem = std::string& (*)(DatabaseFile&);
using TruthLineItem = bool& (*)(DatabaseFile&);  // a line, true exactly when it is "TRUE"
using Int32Item = std::int32_t& (*)(DatabaseFile&);
using UInt32Item = std::uint32_t& (*)(DatabaseFile&);
using Int64Item = std::int64_t& (*)(DatabaseFile&);

using ItemField =
    std::variant<ListItem, TextListItem, LineItem, TruthLineItem, Int32Item, UInt32Item, Int64Item>;

struct DatabaseItem {
  int number;             // 1 to 25; item 8 spans five table rows
  std::string_view what;  // for messages
  ItemField field;
};

// The script lines' keys (item 2), read before the parameters.
inline constexpr int kKeyItem = 2;
// The parameter store (item 3) is the one list whose lone "$" fields are written as kDollarField.
inline constexpr int kParameterItem = 3;
// The script lines' comment flags (item 4), just after the parameters.
inline constexpr int kCommentFlagItem = 4;
// The script lines' source locations ("file*line", item 21) and include levels (item 24).
inline constexpr int kSourceLocationItem = 21;
inline constexpr int kIncludeLevelItem = 24;
// The last item that a database must hold; the build date after it may be missing.
inline constexpr int kLastRequiredItem = 24;

inline constexpr std::array<DatabaseItem, 29> kDatabaseItems{
    {{1, "command names", TextListItem{[](DatabaseFile & f) -> auto& {return f.data.script.commands;
}  // namespace stub
}
}
, {2, "parameter keys", TextListItem{[](DatabaseFile & f) -> auto& {return f.data.script.keys;
}
}
}
, {3, "parameters", TextListItem{[](DatabaseFile & f) -> auto& {return f.data.scriptParameters;
}
}
}
, {4, "comment flags",
   TextListItem{[](DatabaseFile & f) -> auto& {return f.data.script.commentFlags;
}
}
}
, {5, "product code", LineItem{[](DatabaseFile & f) -> auto& {return f.data.productCode;
}
}
}
, {6, "product title", LineItem{[](DatabaseFile & f) -> auto& {return f.data.productTitle;
}
}
}
, {7, "unused list", ListItem{[](DatabaseFile & f) -> auto& {return f.unused.item7;
}
}
}
, {8, "company name", LineItem{[](DatabaseFile & f) -> auto& {return f.data.companyName;
}
}
}
, {8, "company line 2",
   LineItem{[](DatabaseFile & f) -> auto& {return f.unused.companyExtraLines[0];
}
}
}
, {8, "company line 3",
   LineItem{[](DatabaseFile & f) -> auto& {return f.unused.companyExtraLines[1];
}
}
}
, {8, "company line 4",
   LineItem{[](DatabaseFile & f) -> auto& {return f.unused.companyExtraLines[2];
}
}
}
, {8, "company line 5",
   LineItem{[](DatabaseFile & f) -> auto& {return f.unused.companyExtraLines[3];
}
}
}
, {9, "setup version", LineItem{[](DatabaseFile & f) -> auto& {return f.data.setupVersion;
}
}
}
, {10, "media password table",
   ListItem{[](DatabaseFile & f) -> auto& {return f.data.mediaPasswordTable;
}
}
}
, {11, "media blocks", TextListItem{[](DatabaseFile & f) -> auto& {return f.data.script.mediaBlocks;
}
}
}
, {12, "build mode", Int32Item{[](DatabaseFile & f) -> auto& {return f.data.buildMode;
}
}
}
, {13, "component sizes", ListItem{[](DatabaseFile & f) -> auto& {return f.data.componentSizes;
}
}
}
, {14, "revision code", LineItem{[](DatabaseFile & f) -> auto& {return f.data.revisionCode;
}
}
}
, {15, "media file moves", ListItem{[](DatabaseFile & f) -> auto& {return f.data.mediaFileMoves;
}
}
}
, {16, "ask language", TruthLineItem{[](DatabaseFile & f) -> auto& {return f.data.askLanguage;
}
}
}
, {17, "default language", LineItem{[](DatabaseFile & f) -> auto& {return f.data.defaultLanguage;
}
}
}
, {18, "command headers", ListItem{[](DatabaseFile & f) -> auto& {return f.data.commandHeaders;
}
}
}
, {19, "compiler variables",
   ListItem{[](DatabaseFile & f) -> auto& {return f.data.compilerVariables;
}
}
}
, {20, "unused number", UInt32Item{[](DatabaseFile & f) -> auto& {return f.unused.item20;
}
}
}
, {21, "source locations",
   TextListItem{[](DatabaseFile & f) -> auto& {return f.data.sourceLocations;
}
}
}
, {22, "native progress total",
   Int64Item{[](DatabaseFile & f) -> auto& {return f.data.nativeProgressTotal;
}
}
}
, {23, "install files list", ListItem{[](DatabaseFile & f) -> auto& {return f.data.installFilesList;
}
}
}
, {24, "include levels", TextListItem{[](DatabaseFile & f) -> auto& {return f.data.includeLevels;
}
}
}
, {25, "build date", LineItem{[](DatabaseFile & f) -> auto& {return f.data.buildDate;
}
}
}
,
}
}
;

}  // namespace stub
