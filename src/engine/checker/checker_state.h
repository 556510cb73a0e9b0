#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script_lists.h"
#include "utils/text_index.h"

// What the steps of the script check share: the script, one field reader, and the answer.
namespace engine::checker {

// Set Variable's field 1 "NAME$PELK$PELK$TRUE" keeps NAME in the state file.
constexpr std::string_view kPersistentMarker = "$PELK$PELK$";

class CheckedScript {
 public:
  // keyPlaces: where each line's key stands (FindLineKeys).
  CheckedScript(const ScriptLists& script, const ParameterLists& parameters,
                const std::vector<LineKeyPlace>& keyPlaces);

  size_t LineCount() const { return script_.commands.size(); }
  // A view, so that comparing it with a literal tests the length before any byte.
  std::string_view Command(size_t line) const { return script_.commands[line]; }
  bool IsCommentedOut(size_t line) const {
    return line < script_.commentFlags.size() && script_.commentFlags[line] == "C";
  }
  // Field n (1-based) of the line; empty when its key is in no store or the line stores fewer
  // fields (a line's fields end where the next line's key stands).
  std::string_view Field(size_t line, size_t n) const;
  // Reads a label's name (field 1) from its line, for the index of Label lines.
  auto LabelNames() const {
    return [this](std::uint32_t line) { return Field(line, 1); };
  }

 private:
  bool KeysInLineOrder() const;
  void SetEndsInLineOrder();
  void SetEndsThroughSortedKeys();
  std::uint32_t StoreSize(std::uint32_t store) const {
    return static_cast<std::uint32_t>(parameters_[store].Entries().size());
  }

  const ScriptLists& script_;
  const ParameterLists& parameters_;
  const std::vector<LineKeyPlace>& places_;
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

// Defines a variable the way the checker knows names: upper-cased, empty, tagged "Compilation".
void DefineKnownName(std::string_view name);

}  // namespace engine::checker
