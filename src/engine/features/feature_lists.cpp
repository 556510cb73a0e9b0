/*
 * Holds the features as parallel vectors by position (names_, states_ as "TRUE" or "FALSE" text,
 * data_), with index_ mapping each upper-cased name to its first position so look-ups ignore case.
 * Sizes sit in a separate flat name-and-size table with its own index, which ClearComponents keeps
 * and DefineComponent, SetComponentSize, SetSizeTable and AppendLoaded extend. The three marks are
 * NameSets; hidden and locked also count when an ancestor path carries them. The state-file reader
 * fills the model through AppendLoaded or MergeLoaded.
 */
#include "engine/features/feature_lists.h"

#include "engine/commands/command_fields.h"
#include "engine/features/byte_counts.h"
#include "utils/errors.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

// One step up the path: a trailing separator is dropped, then the last level is cut off.
std::string_view ParentPath(std::string_view path) {
  // A trailing separator is dropped first, so "A\B\" steps to "A" just as "A\B" does; a name
  // without a separator steps to an empty view, which ends the walk below.
  if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

bool MarkedOrAncestorMarked(const NameSet& marks, std::string_view name) {
  // An empty set answers at once; otherwise "A\B\C", "A\B" and "A" are tried in turn.
  if (marks.Empty()) return false;
  for (std::string_view path = name; !path.empty(); path = ParentPath(path))
    if (marks.Contains(path)) return true;
  return false;
}

}  // namespace

void FeatureLists::ClearComponents() {
  names_.clear();
  states_.clear();
  data_.clear();
  index_.clear();
  deleted_.Clear();
  hidden_.Clear();
  locked_.Clear();
}

void FeatureLists::CheckFeatureName(std::string_view name) {
  // "$" would read back as a group end, and a line break would split the name over two lines of
  // the state file.
  if (name == "$" || name.find_first_of("\r\n") != std::string_view::npos)
    throw utils::RuntimeError("\"" + std::string(name) + "\" is not a valid feature name.");
}

void FeatureLists::DefineComponent(const std::string& name, const std::string& data,
                                   bool initialState) {
  CheckFeatureName(name);
  std::string key = utils::UpperCase(name);
  // try_emplace keeps an existing entry, so i is the name's first position when it is defined
  // already and names_.size() when it is new.
  const auto [entry, added] = index_.try_emplace(key, names_.size());
  const size_t i = entry->second;
  if (added) {
    names_.push_back(name);
    states_.push_back(utils::BoolToUpperText(initialState));
  } else {
    // Only the first equal entry goes, so a name that a load marked twice stays deleted.
    deleted_.RemoveFirst(name);
  }
  // Loaded features arrive without descriptions, so data_ grows only when a position is written.
  if (data_.size() <= i) data_.resize(i + 1);
  data_[i] = data;
  // A new name gets a "0" pair; an existing pair, for instance one from the setup database, keeps
  // its size.
  if (!sizeIndex_.contains(key)) AppendSizePair(std::move(key), name, "0");
  // A feature appended without a state line has an empty state, which its first definition fills;
  // a stored "TRUE" or "FALSE" is kept.
  if (states_[i].empty()) states_[i] = utils::BoolToUpperText(initialState);
}

std::int64_t FeatureLists::ComponentIndex(std::string_view name) const {
  auto found = index_.find(utils::UpperCase(name));
  return found == index_.end() ? -1 : static_cast<std::int64_t>(found->second);
}

bool FeatureLists::GetComponentState(std::string_view name) const {
  const std::int64_t i = ComponentIndex(name);
  if (i == -1 || IsComponentDeleted(name)) return false;
  return utils::TextToBoolStrict(states_[static_cast<size_t>(i)]);
}

void FeatureLists::SetComponentState(std::string_view name, bool state) {
  SetComponentStateByIndex(ComponentIndex(name), state);
}

void FeatureLists::SetComponentStateByIndex(std::int64_t index, bool state) {
  // Also absorbs the -1 that ComponentIndex gives for an unknown name.
  if (index < 0 || static_cast<size_t>(index) >= states_.size()) return;
  states_[static_cast<size_t>(index)] = utils::BoolToUpperText(state);
}

std::string FeatureLists::GetComponentData(std::string_view name) const {
  const std::int64_t i = ComponentIndex(name);
  if (i == -1 || static_cast<size_t>(i) >= data_.size()) return {};
  return data_[static_cast<size_t>(i)];
}

const std::string* FeatureLists::SizeEntry(std::string_view name) const {
  auto found = sizeIndex_.find(utils::UpperCase(name));
  // The index points at the name entry; the size is the entry after it.
  return found == sizeIndex_.end() ? nullptr : &sizes_[found->second + 1];
}

std::int64_t FeatureLists::GetComponentSize(std::string_view name) const {
  const std::string* size = SizeEntry(name);
  return size ? StrictInteger(*size) : 0;
}

void FeatureLists::SetComponentSize(const std::string& name, std::int64_t bytes) {
  auto found = sizeIndex_.find(utils::UpperCase(name));
  if (found == sizeIndex_.end())
    AppendComponentSize(name, std::to_string(bytes));
  else
    sizes_[found->second + 1] = std::to_string(bytes);
}

void FeatureLists::AppendComponentSize(const std::string& name, const std::string& bytes) {
  AppendSizePair(utils::UpperCase(name), name, bytes);
}

void FeatureLists::AppendSizePair(std::string key, const std::string& name,
                                  const std::string& bytes) {
  sizeIndex_.emplace(std::move(key), sizes_.size());
  sizes_.push_back(name);
  sizes_.push_back(bytes);
}

void FeatureLists::SetSizeTable(std::vector<std::string> pairs) {
  sizes_.clear();
  sizeIndex_.clear();
  // An odd last name without its size is dropped.
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) AppendComponentSize(pairs[i], pairs[i + 1]);
}

bool FeatureLists::IsComponentHiddenOrParent(std::string_view name) const {
  return MarkedOrAncestorMarked(hidden_, name);
}

bool FeatureLists::IsComponentChoiceLocked(std::string_view name) const {
  return MarkedOrAncestorMarked(locked_, name);
}

void FeatureLists::DeleteComponent(const std::string& name) {
  if (ComponentExists(name)) deleted_.Add(name);
}

void FeatureLists::SetComponentVisibility(const std::string& name, bool visible) {
  if (visible)
    hidden_.RemoveFirst(name);
  else if (ComponentExists(name))
    hidden_.Add(name);
}

void FeatureLists::SetComponentChoice(const std::string& name, bool enabled) {
  if (enabled)
    locked_.RemoveFirst(name);
  else if (ComponentExists(name))
    locked_.Add(name);
}

std::int64_t FeatureLists::GetRequiredSpace() const {
  std::int64_t sum = 0;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (!utils::TextToBoolStrict(states_[i]) || IsComponentDeleted(names_[i])) continue;
    // For example, selected sizes 3000 and 2000 with an installed base of 1000 require 4000.
    sum = SaturatingAdd(sum, GetComponentSize(names_[i]));
  }
  return SaturatingSubtract(sum, installedSizeBase_);
}

void FeatureLists::AppendFeature(std::string name, std::string state) {
  // emplace keeps an existing key, so a repeated name is still found at its first position while
  // both entries stay in names_.
  index_.emplace(utils::UpperCase(name), names_.size());
  names_.push_back(std::move(name));
  states_.push_back(std::move(state));
}

void FeatureLists::AppendLoaded(Snapshot loaded, bool keepSizes) {
  // States are cut or padded to the name count; padded ones stay empty until DefineComponent fills
  // them.
  loaded.states.resize(loaded.names.size());
  index_.reserve(index_.size() + loaded.names.size());
  if (!keepSizes) sizeIndex_.reserve(sizeIndex_.size() + loaded.sizes.size() / 2);
  for (size_t i = 0; i < loaded.names.size(); ++i)
    AppendFeature(std::move(loaded.names[i]), std::move(loaded.states[i]));
  // Appended as loaded, duplicates included, after the marks already there.
  for (auto& name : loaded.deleted) deleted_.Append(std::move(name));
  for (auto& name : loaded.hidden) hidden_.Append(std::move(name));
  for (auto& name : loaded.locked) locked_.Append(std::move(name));
  if (keepSizes) return;
  // The size table outlives ClearComponents: a state file loaded again (a bootstrap rerun) or
  // saved from a table that already held its pairs would otherwise double the table with every
  // run. A name already listed keeps its entry, the one a look-up finds first anyway.
  for (size_t i = 0; i + 1 < loaded.sizes.size(); i += 2)
    if (!SizeEntry(loaded.sizes[i])) AppendComponentSize(loaded.sizes[i], loaded.sizes[i + 1]);
}

void FeatureLists::MergeLoaded(Snapshot loaded) {
  // Every defined feature of a name, since a loaded state may have put a name in twice.
  std::unordered_map<std::string, std::vector<size_t>> positions;
  positions.reserve(names_.size());
  for (size_t i = 0; i < names_.size(); ++i) positions[utils::UpperCase(names_[i])].push_back(i);
  // Names past the last state line, and names the model lacks, are skipped.
  const size_t withState = std::min(loaded.names.size(), loaded.states.size());
  for (size_t i = 0; i < withState; ++i) {
    auto found = positions.find(utils::UpperCase(loaded.names[i]));
    if (found == positions.end()) continue;
    for (size_t position : found->second) states_[position] = loaded.states[i];
  }
  // Assign replaces the marks outright, including marks set before the merge.
  deleted_.Assign(std::move(loaded.deleted));
  hidden_.Assign(std::move(loaded.hidden));
  locked_.Assign(std::move(loaded.locked));
}

FeatureLists& Features() {
  static FeatureLists model;
  return model;
}

}  // namespace engine
