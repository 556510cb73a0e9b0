/*
 * Adapts dialog controls to the feature model's check list and tree interfaces, so the engine's
 * fill code writes straight into a check list box or tree view. Each Fill function wraps its
 * control in an adapter for one call.
 */
#include "dialogs/feature_control_adapters.h"

#include "engine/features/feature_lists.h"

namespace dialogs {

void CheckListAdapter::Clear() { list_.SetItems({}); }

void CheckListAdapter::Add(const std::string& text, bool checked) {
  std::vector<std::string> items = list_.Items();
  std::vector<bool> marks;
  // Setting the items replaces the list as a whole, so every existing mark is read first and laid
  // down again with the new one.
  for (size_t i = 0; i < items.size(); ++i) marks.push_back(list_.Checked(static_cast<int>(i)));
  items.push_back(text);
  marks.push_back(checked);
  list_.SetItems(std::move(items));
  for (size_t i = 0; i < marks.size(); ++i) list_.SetChecked(static_cast<int>(i), marks[i]);
}

ui::model::TreeNode* TreeAdapter::NodeOf(Node node) {
  // A handle is the tree node's address carried as an integer, so it is usable only while that
  // node exists.
  return reinterpret_cast<ui::model::TreeNode*>(static_cast<std::intptr_t>(node));
}

TreeAdapter::Node TreeAdapter::AddNode(Node parent, const std::string& text) {
  ui::model::TreeNode& node = tree_.AddNode(parent == kNoParent ? nullptr : NodeOf(parent), text);
  // Data 0 marks a node with no feature until SetTag gives it one.
  node.data = 0;
  return static_cast<Node>(reinterpret_cast<std::intptr_t>(&node));
}

void TreeAdapter::SetImage(Node node, int imageIndex) {
  NodeOf(node)->image_index = imageIndex;
  NodeOf(node)->selected_index = imageIndex;
}

void TreeAdapter::SetTag(Node node, std::int64_t tag) { NodeOf(node)->data = tag; }

void FillFeatureTree(ui::model::TTreeView& tree) {
  TreeAdapter adapter(tree);
  engine::FillComponentTree(engine::Features(), adapter);
  tree.FullExpand();
  if (!tree.Nodes().empty()) tree.SetSelected(tree.Nodes().front().get());
  tree.NodesChanged();
}

void FillFeatureCheckList(ui::model::TCheckListBox& list) {
  CheckListAdapter adapter(list);
  engine::FillComponentCheckList(engine::Features(), adapter);
}

}  // namespace dialogs
