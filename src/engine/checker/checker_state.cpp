#include "engine/checker/checker_state.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/interpreter/command_table.h"

namespace engine::checker {
namespace {

constexpr std::pair<std::string_view, Role> kRoles[] = {
    {"If", Role::kIf},
    {"Else If", Role::kElseIf},
    {"Else", Role::kElse},
    {"End", Role::kEnd},
    {"Wizard Loop", Role::kWizardLoop},
    {"While", Role::kWhile},
    {"Wend", Role::kWend},
    {"Repeat", Role::kRepeat},
    {"Until", Role::kUntil},
    {"For Each", Role::kForEach},
    {"Next", Role::kNext},
    {"Break", Role::kBreak},
    {"Continue", Role::kContinue},
    {"Label", Role::kLabel},
    {"Set Variable", Role::kSetVariable},
    {"Display Dialog", Role::kDisplayDialog},
    {"Comment", Role::kComment},
    {"Ignore", Role::kIgnore},
    {"Return from Include Script", Role::kReturnFromInclude},
};

Role RoleOfName(std::string_view command) {
  for (const auto& [name, role] : kRoles)
    if (command == name) return role;
  return Role::kOther;
}

// The role of every command-table entry.
const std::array<Role, 256>& RolesByEntry() {
  static const std::array<Role, 256> roles = [] {
    std::array<Role, 256> byEntry{};
    const CommandTable& table = CommandTable::Instance();
    for (const auto& [name, role] : kRoles) {
      const std::uint8_t entry = table.IndexOf(name);
      if (entry != CommandTable::kUnknown) byEntry[entry] = role;
    }
    return byEntry;
  }();
  return roles;
}

}  // namespace

CheckedScript::CheckedScript(const ScriptLists& script, const ParameterLists& parameters,
                             const PreparedLines& prepared, IncludeLevelsSource includeLevels,
                             std::vector<std::uint32_t> endsRoom)
    : script_(script),
      parameters_(parameters),
      prepared_(prepared),
      rolesByEntry_(RolesByEntry()),
      places_(prepared.keyPlaces),
      includeLevels_(std::move(includeLevels)),
      commentFlags_(script.commentFlags.size()),
      ends_(TakeLineRoom(endsRoom, std::min(places_.size(), script.commands.size()))) {
  for (const ParameterStore& store : parameters) stores_.push_back(store.Entries().View());
  // Keys usually stand in the order of the lines: then one walk back over the lines finds each
  // line's end, without a list of the key positions.
  if (!SetEndsInLineOrder()) SetEndsThroughSortedKeys();
}

bool CheckedScript::SetEndsInLineOrder() {
  // Per store, the key position and the end of the nearest later line: a line's end is that
  // position when it is larger, else (the same key) that line's end. A larger position before
  // a smaller one: the keys are not in line order.
  struct Later {
    std::uint32_t position = LineKeyPlace::kNowhere;
    std::uint32_t end = 0;
  };
  std::vector<Later> later(parameters_.size());
  for (size_t line = ends_.size(); line-- > 0;) {
    const LineKeyPlace place = places_[line];
    if (place.position == LineKeyPlace::kNowhere) continue;
    Later& next = later[place.store];
    if (next.position != LineKeyPlace::kNowhere && next.position < place.position) return false;
    const std::uint32_t end = next.position == LineKeyPlace::kNowhere ? StoreSize(place.store)
                              : next.position > place.position        ? next.position
                                                                      : next.end;
    ends_[line] = end;
    next = {place.position, end};
  }
  return true;
}

void CheckedScript::SetEndsThroughSortedKeys() {
  std::vector<std::vector<std::uint32_t>> positions(parameters_.size());
  for (size_t line = 0; line < ends_.size(); ++line)
    if (places_[line].position != LineKeyPlace::kNowhere)
      positions[places_[line].store].push_back(places_[line].position);
  for (auto& store : positions) std::sort(store.begin(), store.end());
  for (size_t line = 0; line < ends_.size(); ++line) {
    const LineKeyPlace place = places_[line];
    if (place.position == LineKeyPlace::kNowhere) continue;
    const auto& store = positions[place.store];
    const auto next = std::upper_bound(store.begin(), store.end(), place.position);
    ends_[line] = next == store.end() ? StoreSize(place.store) : *next;
  }
}

Role CheckedScript::RoleOfUnknown(size_t line, RoleCache& unknownRoles) const {
  const std::string_view command = Command(line);
  const Role* known = unknownRoles.Find(command);
  return known != nullptr ? *known : unknownRoles.Add(command, RoleOfName(command));
}

}  // namespace engine::checker
