#pragma once

#include <map>

#include "engine/features/feature_controls.h"
#include "ui/model/standard_classes.h"

namespace dialogs {

// A check list box of a dialog as the feature model's check list.
class CheckListAdapter : public engine::FeatureCheckList {
 public:
  explicit CheckListAdapter(ui::model::TCheckListBox& list) : list_(list) {}
  void Clear() override;
  void Add(const std::string& text, bool checked) override;
  size_t Count() const override { return list_.Items().size(); }
  std::string Text(size_t item) const override { return list_.Items().at(item); }
  bool Checked(size_t item) const override { return list_.Checked(static_cast<int>(item)); }
  void SetChecked(size_t item, bool checked) override {
    list_.SetChecked(static_cast<int>(item), checked);
  }

 private:
  ui::model::TCheckListBox& list_;
};

// A tree view of a dialog as the feature model's tree; node handles are the nodes' addresses.
class TreeAdapter : public engine::FeatureTree {
 public:
  explicit TreeAdapter(ui::model::TTreeView& tree) : tree_(tree) {}
  void Clear() override { tree_.ClearNodes(); }
  Node AddNode(Node parent, const std::string& text) override;
  void SetImage(Node node, int imageIndex) override;
  void SetTag(Node node, std::int64_t tag) override;

 private:
  static ui::model::TreeNode* NodeOf(Node node);
  ui::model::TTreeView& tree_;
};

// Fills a Tag-1 feature tree from the feature model: images, every node expanded, the first
// node selected.
void FillFeatureTree(ui::model::TTreeView& tree);
// Fills a Tag-1 feature check list from the feature model.
void FillFeatureCheckList(ui::model::TCheckListBox& list);

}  // namespace dialogs
