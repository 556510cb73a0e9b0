#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checker/compile_script.h"
#include "engine/checker/known_names.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/prepared_lines.h"
#include "engine/script_lists.h"
#include "utils/recent_texts.h"
#include "utils/text_index.h"

// What the steps of the script check share: the script, one field reader, and the answer.
namespace engine::checker {

// Set Variable's field 1 "NAME$PELK$PELK$TRUE" keeps NAME in the state file.
constexpr std::string_view kPersistentMarker = "$PELK$PELK$";

// The commands the steps tell apart by name; every other is kOther. Those from kIf to kLabel
// are the ones the block scopes look at.
enum class Role : std::uint8_t {
  kOther,
  kIf,
  kElseIf,
  kElse,
  kEnd,
  kWizardLoop,
  kWhile,
  kWend,
  kRepeat,
  kUntil,
  kForEach,
  kNext,
  kBreak,
  kContinue,
  kLabel,
  kSetVariable,
  kDisplayDialog,
  kComment,
  kIgnore,
  kReturnFromInclude,
};

constexpr bool ShapesBlocks(Role role) { return role >= Role::kIf && role <= Role::kLabel; }

// The roles of the names outside the command table met lately.
using RoleCache = utils::RecentTexts<Role>;

class CheckedScript {
 public:
  // prepared: the lines prepared for exactly these lists (PreparedLines::Fits). endsRoom: zeroed
  // room for the line ends, used when it has one entry per line with a key (see TakeLineRoom).
  CheckedScript(const ScriptLists& script, const ParameterLists& parameters,
                const PreparedLines& prepared, IncludeLevelsSource includeLevels,
                std::vector<std::uint32_t> endsRoom = {});

  size_t LineCount() const { return script_.commands.size(); }
  // A view, so that comparing it with a literal tests the length before any byte.
  std::string_view Command(size_t line) const { return script_.commands[line]; }
  // The line's command as the steps tell it apart, read from its prepared command-table entry
  // where it has one, else through the caller's cache (one per thread: slices share the script).
  Role RoleOf(size_t line, RoleCache& unknownRoles) const {
    const std::uint8_t entry = prepared_.commands[line].entry;
    return entry != CommandTable::kUnknown ? rolesByEntry_[entry]
                                           : RoleOfUnknown(line, unknownRoles);
  }
  // The prepared command-table entry of the line (CommandTable::kUnknown for other names).
  std::uint8_t CommandEntry(size_t line) const { return prepared_.commands[line].entry; }
  bool IsCommentedOut(size_t line) const {
    return line < commentFlags_ && script_.commentFlags[line] == "C";
  }
  // Field n (1-based) of the line; empty when its key is in no store or the line stores fewer
  // fields (a line's fields end where the next line's key stands).
  std::string_view Field(size_t line, size_t n) const {
    if (line >= ends_.size()) return {};
    const LineKeyPlace place = places_[line];
    if (place.position == LineKeyPlace::kNowhere || place.position + n >= ends_[line]) return {};
    return stores_[place.store][place.position + n];
  }
  // Reads a label's name (field 1) from its line, for the index of Label lines.
  auto LabelNames() const {
    return [this](std::uint32_t line) { return Field(line, 1); };
  }
  const utils::TextList& IncludeLevels() const { return includeLevels_(); }

 private:
  Role RoleOfUnknown(size_t line, RoleCache& unknownRoles) const;
  // False, with the ends half set, when the keys do not stand in the order of the lines.
  bool SetEndsInLineOrder();
  void SetEndsThroughSortedKeys();
  std::uint32_t StoreSize(std::uint32_t store) const {
    return static_cast<std::uint32_t>(parameters_[store].Entries().size());
  }

  const ScriptLists& script_;
  const ParameterLists& parameters_;
  const PreparedLines& prepared_;
  const std::array<Role, 256>& rolesByEntry_;
  std::vector<utils::TextListView> stores_;  // the entries of each parameter store
  const std::vector<LineKeyPlace>& places_;
  IncludeLevelsSource includeLevels_;
  size_t commentFlags_;
  // Per line with a key: the position after its fields in its store (the next larger key
  // position there, or the store's end). Small, as there is one per script line.
  std::vector<std::uint32_t> ends_;
};

// The Label lines by name (see CheckedScript::LabelNames).
using LabelLines = utils::TextIndex;

// The first failure found: the answer and its message.
struct CheckFailure {
  std::int32_t answer;
  std::string message;
};

// The message of a name or reference that is not defined.
inline std::string NotDefined(std::string_view text) {
  return "Variable not defined: " + std::string(text);
}

}  // namespace engine::checker
