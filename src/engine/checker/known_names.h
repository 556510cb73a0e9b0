#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "utils/text_index.h"

namespace engine::checker {

// The check's own table of the names a script has defined so far: compared ignoring case and
// kept upper-cased in definition order, as the variable store keeps them. Being the check's
// own, it lets the check run on any thread; the store gets the names only at the end
// (InOrder).
class KnownNames {
 public:
  // Adds the name unless it is known already; a name removed before counts as defined anew.
  void Define(std::string_view name);
  bool Contains(std::string_view name) const;
  // Forgets the name; nothing for an unknown one.
  void Remove(std::string_view name);
  // The known names, upper-cased, in the order they were (last) defined.
  std::vector<std::string> InOrder() const;

 private:
  struct Name {
    std::string text;  // upper-cased
    std::uint64_t defined;
    bool known;
  };
  std::uint32_t Find(std::string_view name) const;

  // Every name ever defined: a loop variable defined and removed over and over keeps one entry.
  std::vector<Name> names_;
  utils::TextIndex index_;
  std::uint64_t definitions_ = 0;
};

}  // namespace engine::checker
