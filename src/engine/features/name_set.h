#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Feature names in the order they were added, compared ignoring case; membership is one hash
// look-up so that large models stay linear. The deleted, hidden and locked marks are such sets.
class NameSet {
 public:
  const std::vector<std::string>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }
  bool Contains(std::string_view name) const;

  // Appends the name, even when an equal one is there already.
  void Append(std::string name);
  // Appends the name unless an equal one is there; answers whether it was added.
  bool Add(std::string name);
  // Removes the first entry equal to the name.
  void RemoveFirst(std::string_view name);
  void Clear();
  void Assign(std::vector<std::string> names);

 private:
  std::vector<std::string> entries_;
  std::unordered_map<std::string, size_t> counts_;  // upper-cased name: how many entries
};

}  // namespace engine
