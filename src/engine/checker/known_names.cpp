#include "engine/checker/known_names.h"

#include "utils/errors.h"
#include "utils/text_case.h"

namespace engine::checker {

void KnownNames::Define(std::string_view name) {
  if (Contains(name)) return;
  if (names_.size() >= utils::TextIndex::kNone) throw utils::RuntimeError("Too many variables");
  names_.push_back(utils::UpperCase(name));
  try {
    index_.Add(static_cast<std::uint32_t>(names_.size() - 1), Names());
  } catch (...) {
    names_.pop_back();
    throw;
  }
}

bool KnownNames::Contains(std::string_view name) const {
  return index_.Find(name, Names()) != utils::TextIndex::kNone;
}

void KnownNames::Remove(std::string_view name) {
  const std::uint32_t at = index_.Find(name, Names());
  if (at != utils::TextIndex::kNone) index_.Remove(names_[at], at);
}

std::vector<std::string> KnownNames::InOrder() const {
  std::vector<std::string> known;
  for (std::uint32_t at = 0; at < names_.size(); ++at)
    if (index_.Find(names_[at], Names()) == at) known.push_back(names_[at]);
  return known;
}

}  // namespace engine::checker
