#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class ScriptRun;

// What a command handler does to the current line; it ends the main loop through
// ScriptRun::EndLoop().
using CommandHandler = std::function<void(ScriptRun&)>;

// The interpreter's known command names in their fixed dispatch order, each with its handler.
// A name matches exactly (letter case included). Command groups fill their entries; an entry
// that nobody filled does nothing, exactly like a name the interpreter does not know.
class CommandTable {
 public:
  struct Entry {
    std::string_view name;
    bool afterBlockBookkeeping = false;  // the End/Else/Else If bookkeeping runs first
    CommandHandler handler;
  };

  // Installs the handler of a known command; raises for a name outside the table.
  void Set(std::string_view name, CommandHandler handler);

  // The entry of an exactly matching name, or nullptr for an unknown name.
  const Entry* Find(std::string_view name) const;

  // The same as a small number, for tables that hold one per script line: kUnknown for an
  // unknown name; At answers the entry (nullptr for kUnknown).
  static constexpr std::uint8_t kUnknown = 0xFF;
  std::uint8_t IndexOf(std::string_view name) const;
  const Entry* At(std::uint8_t index) const {
    return index == kUnknown ? nullptr : &entries_[index];
  }

  static CommandTable& Instance();

 private:
  CommandTable();
  std::vector<Entry> entries_;
  std::unordered_map<std::string_view, size_t> byName_;
};

}  // namespace engine
