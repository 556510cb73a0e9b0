#include "engine/features/feature_controls.h"

#include <unordered_map>

#include "engine/features/feature_lists.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

bool ShownAsSelected(const std::string& state) { return utils::TextToBoolDefault(state, false); }

// The item's text names the feature itself or one of its ancestors.
bool ItemReaches(const std::string& upperItem, const std::string& upperFeature) {
  if (upperFeature.size() == upperItem.size()) return upperFeature == upperItem;
  return upperFeature.size() > upperItem.size() && upperFeature[upperItem.size()] == '\\' &&
         upperFeature.compare(0, upperItem.size(), upperItem) == 0;
}

std::string FirstLevel(const std::string& path) { return path.substr(0, path.find('\\')); }

}  // namespace

void FillComponentCheckList(const FeatureLists& model, FeatureCheckList& list) {
  list.Clear();
  const auto& names = model.Names();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name == kRootFeature || model.IsComponentDeleted(name) || model.IsComponentHidden(name) ||
        name.find('\\') != std::string::npos)
      continue;
    list.Add(name, ShownAsSelected(model.States()[i]));
  }
}

void ReadComponentCheckList(FeatureLists& model, FeatureCheckList& list) {
  // An item reaches only features of its own first level: grouping them by it keeps a click
  // in a long list from comparing every item with every feature.
  std::vector<std::string> upperNames;
  std::unordered_map<std::string, std::vector<size_t>> byFirstLevel;
  upperNames.reserve(model.Names().size());
  for (size_t i = 0; i < model.Names().size(); ++i) {
    upperNames.push_back(utils::UpperCase(model.Names()[i]));
    byFirstLevel[FirstLevel(upperNames.back())].push_back(i);
  }

  for (size_t item = 0; item < list.Count(); ++item) {
    const std::string text = list.Text(item);
    const std::string upperItem = utils::UpperCase(text);
    const bool mark = list.Checked(item);
    const bool topLevel = text.find('\\') == std::string::npos;
    auto group = byFirstLevel.find(FirstLevel(upperItem));
    if (group == byFirstLevel.end()) continue;
    for (size_t i : group->second) {
      if (!ItemReaches(upperItem, upperNames[i])) continue;
      const std::string& name = model.Names()[i];
      if (!model.IsComponentChoiceLocked(name) && !model.IsComponentChoiceDisabled(name))
        model.SetComponentStateByIndex(static_cast<std::int64_t>(i), mark);
      if (topLevel) list.SetChecked(item, ShownAsSelected(model.States()[i]));
    }
  }
}

void FillComponentTree(const FeatureLists& model, FeatureTree& tree) {
  tree.Clear();
  // Every node the tree has is made here, so its own index finds a level among its siblings:
  // parent node and upper-cased level text give the first node of that text.
  std::unordered_map<FeatureTree::Node, std::unordered_map<std::string, FeatureTree::Node>> nodes;
  const auto& names = model.Names();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name == kRootFeature || model.IsComponentDeleted(name) ||
        model.IsComponentHiddenOrParent(name))
      continue;
    FeatureTree::Node parent = FeatureTree::kNoParent;
    size_t start = 0;
    while (true) {
      const size_t end = name.find('\\', start);
      const std::string level = name.substr(start, end - start);
      auto [entry, added] = nodes[parent].try_emplace(utils::UpperCase(level), 0);
      if (added) entry->second = tree.AddNode(parent, level);
      parent = entry->second;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    tree.SetImage(parent, ShownAsSelected(model.States()[i]) ? kSelectedImage : kDeselectedImage);
    tree.SetTag(parent, static_cast<std::int64_t>(i) + 1);
  }
}

}  // namespace engine
