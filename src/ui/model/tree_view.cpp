/*
 * Stores the tree view's nodes and tracks its selection. Root nodes are owned by nodes_ and child
 * nodes by their parent, so the selected_ pointer is dropped before the nodes are freed. Adding,
 * clearing and expanding notify "Items"; selection changes notify "Selection" and fire OnChange.
 */
#include "ui/model/standard_classes.h"

namespace ui::model {

TreeNode& TreeNode::AddChild(std::string text) {
  children_.push_back(std::make_unique<TreeNode>(this, std::move(text)));
  return *children_.back();
}

const ClassInfo& TreeViewClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo c("TTreeView", &ControlClass());
    c.SetDefault("ParentColor", "False");  // drawn on a window colour of its own
    using K = PropertyKind;
    c.Add("ReadOnly", K::Boolean, "False");
    c.Add("HideSelection", K::Boolean, "True");
    for (const char* flag : {"ShowButtons", "ShowLines", "ShowRoot"})
      c.Add(flag, K::Boolean, "True");
    c.Add("AutoExpand", K::Boolean, "False");
    c.Add("RowSelect", K::Boolean, "False");
    c.Add("Indent", K::Integer, "15");
    c.Add("Images", K::Reference);
    c.Add("StateImages", K::Reference);
    c.Add("Options", K::Set, "[]");
    c.Add("ScrollBars", K::Identifier, "ssBoth");
    // Designed nodes come as opaque data; the runtime's trees are filled by code.
    c.Add("Items.Data", K::Binary);
    c.Add("Items.TopLvlCount", K::Integer, "0");
    c.AddEvent("OnChange");
    c.AddEvent("OnClick");
    c.AddEvent("OnDblClick");
    return c;
  }();
  return info;
}

TTreeView::TTreeView() : Control(TreeViewClass()) {}

// A null parent adds a root. The returned node stays put until ClearNodes, because vectors hold
// only the owning pointers.
TreeNode& TTreeView::AddNode(TreeNode* parent, std::string text) {
  TreeNode* node;
  if (parent) {
    node = &parent->AddChild(std::move(text));
  } else {
    nodes_.push_back(std::make_unique<TreeNode>(nullptr, std::move(text)));
    node = nodes_.back().get();
  }
  NodesChanged();
  return *node;
}

void TTreeView::ClearNodes() {
  bool had_selection = selected_ != nullptr;
  selected_ = nullptr;
  nodes_.clear();
  NodesChanged();
  // OnChange fires only when a node was selected, and carries no node.
  if (had_selection) Fire("OnChange");
}

void TTreeView::SetSelected(TreeNode* node) {
  if (node == selected_) return;
  selected_ = node;
  NotifyChanged("Selection");
  EventArgs args;
  args.node = node;
  Fire("OnChange", args);
}

// Pushing in reverse makes pops come out in order: roots A, B with children a1, a2 under A give A,
// a1, a2, B.
std::vector<TreeNode*> TTreeView::AllNodes() const {
  std::vector<TreeNode*> out;
  std::vector<TreeNode*> stack;
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    out.push_back(node);
    const auto& children = node->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

void TTreeView::FullExpand() {
  // Only the flags change; one notice covers all nodes and no event fires.
  for (TreeNode* node : AllNodes()) node->expanded = true;
  NodesChanged();
}

}  // namespace ui::model
