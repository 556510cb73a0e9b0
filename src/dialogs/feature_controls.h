#pragma once

#include "engine/features/feature_controls.h"
#include "ui/model/standard_classes.h"

namespace dialogs {

// The feature model's view of a check list box: top-level features with their check marks.
class CheckListFeatures : public engine::FeatureCheckList {
 public:
  explicit CheckListFeatures(ui::model::TCheckListBox& list) : list_(list) {}
  void Clear() override;
  void Add(const std::string& text, bool checked) override;
  size_t Count() const override { return list_.Items().size(); }
  std::string Text(size_t item) const override { return list_.Items()[item]; }
  bool Checked(size_t item) const override { return list_.Checked(static_cast<int>(item)); }
  void SetChecked(size_t item, bool checked) override;

 private:
  ui::model::TCheckListBox& list_;
};

// The feature model's view of a tree view: nodes with selection images and feature indexes.
class TreeFeatures : public engine::FeatureTree {
 public:
  explicit TreeFeatures(ui::model::TTreeView& tree) : tree_(tree) {}
  void Clear() override;
  Node AddNode(Node parent, const std::string& text) override;
  void SetImage(Node node, int imageIndex) override;
  void SetTag(Node node, std::int64_t tag) override;

 private:
  ui::model::TTreeView& tree_;
  std::vector<ui::model::TreeNode*> nodes_;
};

// Fills a Tag-1 check list box or tree from the feature model.
void FillFeatureCheckList(ui::model::TCheckListBox& list);
void FillFeatureTree(ui::model::TTreeView& tree);
// Writes a Tag-1 check list box's check marks into the feature model.
void ReadFeatureCheckList(ui::model::TCheckListBox& list);

}  // namespace dialogs
