/*
 * Keeps each set as an ordered vector of entries beside a map from each upper-cased name to how
 * many entries equal it. Membership is then one hash look-up while order and duplicates survive,
 * and every change updates both.
 */
#include "engine/features/name_set.h"

#include <algorithm>

#include "utils/text_case.h"

namespace engine {

bool NameSet::Contains(std::string_view name) const {
  return !entries_.empty() && counts_.contains(utils::UpperCase(name));
}

void NameSet::Append(std::string name) {
  ++counts_[utils::UpperCase(name)];
  entries_.push_back(std::move(name));
}

bool NameSet::Add(std::string name) {
  if (Contains(name)) return false;
  Append(std::move(name));
  return true;
}

void NameSet::RemoveFirst(std::string_view name) {
  auto count = counts_.find(utils::UpperCase(name));
  if (count == counts_.end()) return;
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [&](const std::string& e) { return utils::SameText(e, name); });
  entries_.erase(entry);
  // The count reaches zero only when the last equal entry goes, and only then does Contains stop
  // finding the name.
  if (--count->second == 0) counts_.erase(count);
}

void NameSet::Clear() {
  entries_.clear();
  counts_.clear();
}

void NameSet::Assign(std::vector<std::string> names) {
  Clear();
  for (auto& name : names) Append(std::move(name));
}

}  // namespace engine
