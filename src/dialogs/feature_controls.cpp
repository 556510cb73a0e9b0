/*
 * Views of dialog controls for the feature model: check list items with their marks, and tree
 * nodes addressed by their position in a private list filled as nodes are added. The Fill and Read
 * functions build a view for a single call, so handles never outlive it. Filling a tree also marks
 * each node locked when its feature choice is locked.
 */
#include "dialogs/feature_controls.h"

#include "dialogs/image_list_pool.h"
#include "engine/features/feature_lists.h"

namespace dialogs {

void CheckListFeatures::Clear() { list_.SetItems({}); }

void CheckListFeatures::Add(const std::string& text, bool checked) {
  // Items are replaced as a whole, so the check marks are laid down again.
  std::vector<bool> marks;
  for (size_t i = 0; i < list_.Items().size(); ++i)
    marks.push_back(list_.Checked(static_cast<int>(i)));
  std::vector<std::string> items = list_.Items();
  items.push_back(text);
  marks.push_back(checked);
  list_.SetItems(std::move(items));
  for (size_t i = 0; i < marks.size(); ++i) list_.SetChecked(static_cast<int>(i), marks[i]);
}

void CheckListFeatures::SetChecked(size_t item, bool checked) {
  list_.SetChecked(static_cast<int>(item), checked);
}

void TreeFeatures::Clear() {
  nodes_.clear();
  tree_.ClearNodes();
}

TreeFeatures::Node TreeFeatures::AddNode(Node parent, const std::string& text) {
  // A parent handle outside the recorded nodes, whether negative or too large, makes a top-level
  // node. The new node's handle is its position, for example 0 for the first node after Clear.
  ui::model::TreeNode* owner = parent >= 0 && static_cast<size_t>(parent) < nodes_.size()
                                   ? nodes_[static_cast<size_t>(parent)]
                                   : nullptr;
  nodes_.push_back(&tree_.AddNode(owner, text));
  return static_cast<Node>(nodes_.size() - 1);
}

void TreeFeatures::SetImage(Node node, int imageIndex) {
  if (node < 0 || static_cast<size_t>(node) >= nodes_.size()) return;
  nodes_[static_cast<size_t>(node)]->image_index = imageIndex;
  nodes_[static_cast<size_t>(node)]->selected_index = imageIndex;
}

void TreeFeatures::SetTag(Node node, std::int64_t tag) {
  if (node >= 0 && static_cast<size_t>(node) < nodes_.size())
    nodes_[static_cast<size_t>(node)]->data = tag;
}

void FillFeatureCheckList(ui::model::TCheckListBox& list) {
  CheckListFeatures view(list);
  engine::FillComponentCheckList(engine::Features(), view);
}

void FillFeatureTree(ui::model::TTreeView& tree) {
  TreeFeatures view(tree);
  engine::FillComponentTree(engine::Features(), view);
  // Locking runs after the fill, when each node carries the tag the fill gave it.
  for (ui::model::TreeNode* node : tree.AllNodes()) node->locked = IsFeatureNodeLocked(*node);
  tree.NodesChanged();
}

void ReadFeatureCheckList(ui::model::TCheckListBox& list) {
  CheckListFeatures view(list);
  engine::ReadComponentCheckList(engine::Features(), view);
}

}  // namespace dialogs
