#pragma once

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
  // Adds the name unless it is known already.
  void Define(std::string_view name);
  bool Contains(std::string_view name) const;
  // Forgets the name; nothing for an unknown one.
  void Remove(std::string_view name);
  // The known names, upper-cased, in the order they were defined.
  std::vector<std::string> InOrder() const;

 private:
  auto Names() const {
    return [this](std::uint32_t position) { return std::string_view(names_[position]); };
  }

  std::vector<std::string> names_;  // removed ones stay, left out of the index
  utils::TextIndex index_;
};

}  // namespace engine::checker
