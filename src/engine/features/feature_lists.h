#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/features/name_set.h"

// The setup's features ("components" in the script): names that form a path hierarchy with "\"
// between levels, a selection state each, a description, an install size and three marks
// (deleted, hidden, choice locked). Names compare ignoring case. Main thread only.
namespace engine {

inline constexpr const char* kRootFeature = "PELK-PREDEF-COMPONENT";

class FeatureLists {
 public:
  // Empties the features and the marks; the size table stays.
  void ClearComponents();

  // Defines a feature, or redefines one: a redefinition takes the new description and drops
  // the deleted mark but keeps a stored state. Raises for a name that the state file could not
  // keep on one line (a line break, or exactly "$").
  void DefineComponent(const std::string& name, const std::string& data, bool initialState);
  static void CheckFeatureName(std::string_view name);

  // Zero-based index of the first feature of that name; -1 when there is none.
  std::int64_t ComponentIndex(std::string_view name) const;
  bool ComponentExists(std::string_view name) const { return ComponentIndex(name) != -1; }

  // False for an unknown or deleted feature; raises when the stored state is no truth value.
  bool GetComponentState(std::string_view name) const;
  // Unknown names and indexes are ignored; marked features are set all the same.
  void SetComponentState(std::string_view name, bool state);
  void SetComponentStateByIndex(std::int64_t index, bool state);

  std::string GetComponentData(std::string_view name) const;

  // The size of the first pair of the size table for the name; 0 when there is none. Raises
  // when the size is no decimal integer.
  std::int64_t GetComponentSize(std::string_view name) const;
  // Replaces the size of the name's pair, or appends a pair.
  void SetComponentSize(const std::string& name, std::int64_t bytes);
  // Appends a pair without looking for an earlier one (an earlier pair still wins look-ups).
  void AppendComponentSize(const std::string& name, const std::string& bytes);
  // The whole size table, name and decimal size alternating (from the setup database).
  void SetSizeTable(std::vector<std::string> pairs);
  const std::vector<std::string>& SizeTable() const { return sizes_; }

  // The name itself carries the mark.
  bool IsComponentDeleted(std::string_view name) const { return deleted_.Contains(name); }
  bool IsComponentHidden(std::string_view name) const { return hidden_.Contains(name); }
  bool IsComponentChoiceDisabled(std::string_view name) const { return locked_.Contains(name); }
  // The name or one of its ancestors carries the mark ("\" or "/" between levels).
  bool IsComponentHiddenOrParent(std::string_view name) const;
  bool IsComponentChoiceLocked(std::string_view name) const;

  // The commands' marks: each adds a name only for a defined feature not marked yet, and an
  // unmarking removes the first equal entry.
  void DeleteComponent(const std::string& name);
  void SetComponentVisibility(const std::string& name, bool visible);
  void SetComponentChoice(const std::string& name, bool enabled);

  // Bytes the selection needs: the sizes of the selected features that are not deleted (hidden
  // ones and the root included), less what the installed state already holds.
  std::int64_t GetRequiredSpace() const;
  std::int64_t InstalledSizeBase() const { return installedSizeBase_; }
  void SetInstalledSizeBase(std::int64_t bytes) { installedSizeBase_ = bytes; }

  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<std::string>& States() const { return states_; }
  const NameSet& Deleted() const { return deleted_; }
  const NameSet& Hidden() const { return hidden_; }
  const NameSet& Locked() const { return locked_; }

  // What a state file holds of the model (group 6, the sizes, may be absent).
  struct Snapshot {
    std::vector<std::string> names, states, deleted, hidden, locked, sizes;
  };
  // Appends the groups to the model as they stand; with keepSizes the size table stays.
  void AppendLoaded(Snapshot loaded, bool keepSizes);
  // Sets the state of every defined feature that the loaded names hold (names without a state
  // line leave it alone) and replaces the three marks; the sizes are not taken.
  void MergeLoaded(Snapshot loaded);

 private:
  void AppendFeature(std::string name, std::string state);
  void AppendSizePair(std::string key, const std::string& name, const std::string& bytes);
  const std::string* SizeEntry(std::string_view name) const;

  std::vector<std::string> names_;
  std::vector<std::string> states_;                    // "TRUE" or "FALSE", one per name
  std::vector<std::string> data_;                      // may be shorter than names_
  std::unordered_map<std::string, size_t> index_;      // upper-cased name: first position
  std::vector<std::string> sizes_;                     // name, size, name, size, ...
  std::unordered_map<std::string, size_t> sizeIndex_;  // upper-cased name: first name entry
  NameSet deleted_, hidden_, locked_;
  std::int64_t installedSizeBase_ = 0;
};

// The process's one feature model.
FeatureLists& Features();

}  // namespace engine
