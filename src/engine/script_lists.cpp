#include "engine/script_lists.h"

#include "utils/errors.h"
#include "utils/text_case.h"

namespace engine {

ParameterStore::ParameterStore(std::vector<std::string> entries) : entries_(std::move(entries)) {
  firstIndex_.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i)
    firstIndex_.emplace(utils::UpperCase(entries_[i]), i);
}

size_t ParameterStore::IndexOf(std::string_view key) const {
  auto it = firstIndex_.find(utils::UpperCase(key));
  return it == firstIndex_.end() ? std::string::npos : it->second;
}

std::string GetScriptParameter(const ParameterLists& lists, std::string_view key, size_t n) {
  for (const auto& store : lists) {
    size_t at = store.IndexOf(key);
    if (at == std::string::npos) continue;
    if (at + n >= store.Entries().size())
      throw utils::RuntimeError("List index (" + std::to_string(at + n) + ") out of bounds");
    return store.Entries()[at + n];
  }
  return {};
}

}  // namespace engine
