/*
 * Keeps names in a vector, with a utils::TextIndex over the stored upper-cased texts for lookup.
 * Entries are never erased, only flagged unknown, so the positions the index holds stay valid.
 * Each Define that makes a name known stamps it from a rising counter, and InOrder sorts by that
 * stamp.
 */
#include "engine/checker/known_names.h"

#include <algorithm>

#include "utils/errors.h"
#include "utils/text_case.h"

namespace engine::checker {

std::uint32_t KnownNames::Find(std::string_view name) const {
  // The index compares against the stored text through this lambda and answers TextIndex::kNone
  // when the name is absent.
  return index_.Find(name, [this](std::uint32_t at) { return std::string_view(names_[at].text); });
}

void KnownNames::Define(std::string_view name) {
  const std::uint32_t at = Find(name);
  if (at != utils::TextIndex::kNone) {
    // A removed name defined again gets a new stamp, which moves it to the end of InOrder.
    // Defining a name that is already known keeps its old place.
    if (!names_[at].known) {
      names_[at].defined = definitions_++;
      names_[at].known = true;
    }
    return;
  }
  // kNone can never be a valid position, so the vector stops one entry short of it.
  if (names_.size() >= utils::TextIndex::kNone) throw utils::RuntimeError("Too many variables");
  names_.push_back({utils::UpperCase(name), definitions_++, true});
  // If indexing throws, the new entry is popped so names_ and the index stay in step. The counter
  // keeps its increment, which only leaves a gap between stamps.
  try {
    index_.Add(static_cast<std::uint32_t>(names_.size() - 1),
               [this](std::uint32_t added) { return std::string_view(names_[added].text); });
  } catch (...) {
    names_.pop_back();
    throw;
  }
}

bool KnownNames::Contains(std::string_view name) const {
  const std::uint32_t at = Find(name);
  return at != utils::TextIndex::kNone && names_[at].known;
}

void KnownNames::Remove(std::string_view name) {
  const std::uint32_t at = Find(name);
  if (at != utils::TextIndex::kNone) names_[at].known = false;
}

std::vector<std::string> KnownNames::InOrder() const {
  std::vector<const Name*> known;
  for (const Name& name : names_)
    if (name.known) known.push_back(&name);
  // Stamps are unique, so the order is total. For example, A defined, B defined, then A removed
  // and defined again gives B, A.
  std::sort(known.begin(), known.end(),
            [](const Name* a, const Name* b) { return a->defined < b->defined; });
  std::vector<std::string> texts;
  texts.reserve(known.size());
  for (const Name* name : known) texts.push_back(name->text);
  return texts;
}

}  // namespace engine::checker
