// Trees: the runtime's own (feature trees) and the folder tree. The view state the user makes
// (expanded nodes, current node, scroll position) is written back to the nodes or kept: a
// change of the nodes updates the items in place and rebuilds them only when the nodes differ.
#include <QFileSystemModel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QTreeWidget>

#include "ui/qt/qt_control_adapter.h"

namespace ui::qt {
namespace {

using namespace model;

TreeNode* NodeOf(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<TreeNode*>(item->data(0, Qt::UserRole).toULongLong()) : nullptr;
}

// Feature trees draw image 0 as "not selected" and 1 as "selected"; nodes without an image
// (plain trees, bare path levels) show no check box.
bool HasUnselectedBelow(const TreeNode& node) {
  for (const auto& child : node.Children())
    if (child->image_index == 0 || HasUnselectedBelow(*child)) return true;
  return false;
}

// Text, check state and colour of an item; the expansion follows the node, which the user's
// own expanding and collapsing writes.
void ShowNode(QTreeWidgetItem& item, const TreeNode& node, const QTreeWidget& tree) {
  if (item.text(0) != Q(node.Text())) item.setText(0, Q(node.Text()));
  if (node.image_index == 0 || node.image_index == 1) {
    // A selected feature with parts left out is shown as partly selected.
    Qt::CheckState state = node.image_index == 0      ? Qt::Unchecked
                           : HasUnselectedBelow(node) ? Qt::PartiallyChecked
                                                      : Qt::Checked;
    if (!item.data(0, Qt::CheckStateRole).isValid() || item.checkState(0) != state)
      item.setCheckState(0, state);
  }
  // The check box is the menu's anchor: a click on it never toggles it by itself.
  item.setFlags(item.flags() & ~Qt::ItemIsUserCheckable);
  item.setForeground(
      0, tree.palette().brush(node.locked ? QPalette::Disabled : QPalette::Active, QPalette::Text));
  if (item.isExpanded() != node.expanded) item.setExpanded(node.expanded);
}

QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, QTreeWidget& tree, const TreeNode& node) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<qulonglong>(&node)));
  for (const auto& child : node.Children()) NewItem(item, tree, *child);
  return item;
}

// Whether the items stand for exactly these nodes, in this order, all the way down.
bool SameNodes(const std::vector<std::unique_ptr<TreeNode>>& nodes,
               const std::function<QTreeWidgetItem*(int)>& item_at, int count) {
  if (count != static_cast<int>(nodes.size())) return false;
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* item = item_at(i);
    if (NodeOf(item) != nodes[static_cast<size_t>(i)].get()) return false;
    if (!SameNodes(
            nodes[static_cast<size_t>(i)]->Children(), [item](int j) { return item->child(j); },
            item->childCount()))
      return false;
  }
  return true;
}

void ShowAll(QTreeWidgetItem& item, const QTreeWidget& tree) {
  ShowNode(item, *NodeOf(&item), tree);
  for (int i = 0; i < item.childCount(); ++i) ShowAll(*item.child(i), tree);
}

QTreeWidgetItem* FindItem(QTreeWidget& tree, const TreeNode* node) {
  for (QTreeWidgetItemIterator it(&tree); *it; ++it)
    if (NodeOf(*it) == node) return *it;
  return nullptr;
}

// The node whose check box (the feature tree's state picture) lies under a viewport point.
TreeNode* NodeWithBoxAt(QTreeWidget& tree, QPoint point) {
  QTreeWidgetItem* item = tree.itemAt(point);
  if (!item || !item->data(0, Qt::CheckStateRole).isValid()) return nullptr;
  QStyleOptionViewItem option;
  option.initFrom(&tree);
  option.rect = tree.visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text(0);
  QRect box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
  if (point.x() < option.rect.left() || point.x() > box.right() + 2) return nullptr;
  return NodeOf(item);
}

class TreeView : public ControlAdapter {
 public:
  void DescribeMouse(QWidget& widget, QObject& watched, QPoint& point,
                     EventArgs& args) const override {
    auto& tree = static_cast<QTreeWidget&>(widget);
    if (&watched != tree.viewport()) return;
    args.node = NodeWithBoxAt(tree, point);
    point = tree.viewport()->mapTo(&tree, point);
  }
  // The menu key opens the feature menu at the bottom-right corner of the current node's text.
  void DescribeKey(QWidget& widget, EventArgs& args) const override {
    auto& tree = static_cast<QTreeWidget&>(widget);
    QTreeWidgetItem* item = tree.currentItem();
    if (!item) return;
    args.node = NodeOf(item);
    QRect row = tree.visualItemRect(item);
    // The row spans the column; the text ends after the check box and the node's text.
    int text_right = row.left() + tree.iconSize().width() +
                     tree.style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                     tree.fontMetrics().horizontalAdvance(item->text(0));
    QPoint corner =
        tree.viewport()->mapTo(&tree, QPoint(std::min(row.right(), text_right), row.bottom()));
    args.x = corner.x();
    args.y = corner.y();
  }
  QWidget* Create(Control&, QWidget& parent) const override {
    auto* tree = new QTreeWidget(&parent);
    tree->setHeaderHidden(true);
    return tree;
  }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    auto* tree = static_cast<QTreeWidget*>(&w);
    // Mouse input lands on the viewport: it counts as the tree's.
    link.Watch(*tree->viewport(), c);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [&c, &link](QTreeWidgetItem* item) {
                       if (link.Writing() || !item) return;
                       link.FromUser([&] { static_cast<TTreeView&>(c).SetSelected(NodeOf(item)); });
                     });
    auto keep = [&link](bool expanded) {
      return [&link, expanded](QTreeWidgetItem* item) {
        if (TreeNode* node = NodeOf(item); node && !link.Writing()) node->expanded = expanded;
      };
    };
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, keep(true));
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, keep(false));
  }
  std::vector<std::string_view> Properties() const override { return {"Items", "Selection"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& tree = static_cast<QTreeWidget&>(w);
    auto& model_tree = static_cast<TTreeView&>(c);
    if (property == "Items") {
      if (!SameNodes(
              model_tree.Nodes(), [&tree](int i) { return tree.topLevelItem(i); },
              tree.topLevelItemCount())) {
        int scrolled = tree.verticalScrollBar()->value();
        tree.clear();
        for (const auto& node : model_tree.Nodes()) NewItem(nullptr, tree, *node);
        for (int i = 0; i < tree.topLevelItemCount(); ++i) ShowAll(*tree.topLevelItem(i), tree);
        Apply(c, w, "Selection");
        tree.verticalScrollBar()->setValue(scrolled);
        return;
      }
      for (int i = 0; i < tree.topLevelItemCount(); ++i) ShowAll(*tree.topLevelItem(i), tree);
    } else if (property == "Selection") {
      QTreeWidgetItem* current =
          model_tree.Selected() ? FindItem(tree, model_tree.Selected()) : nullptr;
      if (tree.currentItem() != current) tree.setCurrentItem(current);
    }
  }
};

class ShellTree : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override {
    auto* view = new QTreeView(&parent);
    auto* model = new QFileSystemModel(view);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model->setRootPath(QStringLiteral("/"));
    view->setModel(model);
    view->setHeaderHidden(true);
    for (int column = 1; column < model->columnCount(); ++column) view->hideColumn(column);
    return view;
  }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    auto* view = static_cast<QTreeView*>(&w);
    // The folder the user moves to, with the mouse or the keys.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [&c, &link, view](const QModelIndex& index) {
                       if (link.Writing() || !index.isValid()) return;
                       auto* files = static_cast<QFileSystemModel*>(view->model());
                       link.FromUser([&] { c.Set("Path", files->filePath(index).toStdString()); });
                     });
  }
  std::vector<std::string_view> Properties() const override { return {"Path"}; }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    if (property != "Path") return;
    auto& view = static_cast<QTreeView&>(w);
    auto* files = static_cast<QFileSystemModel*>(view.model());
    QModelIndex index = files->index(Q(c.Get("Path")));
    if (index.isValid() && view.currentIndex() != index) view.setCurrentIndex(index);
  }
};

}  // namespace

const ControlAdapter& TreeViewAdapter() {
  static const TreeView adapter;
  return adapter;
}

const ControlAdapter& ShellTreeAdapter() {
  static const ShellTree adapter;
  return adapter;
}

}  // namespace ui::qt
