#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The feature model shown in a check list (top-level features) or a tree (the whole hierarchy),
// and the user's check marks written back. The dialog runtime adapts its real controls to these
// two small interfaces.
namespace engine {

class FeatureLists;

class FeatureCheckList {
 public:
  virtual ~FeatureCheckList() = default;
  virtual void Clear() = 0;
  virtual void Add(const std::string& text, bool checked) = 0;
  virtual size_t Count() const = 0;
  virtual std::string Text(size_t item) const = 0;
  virtual bool Checked(size_t item) const = 0;
  virtual void SetChecked(size_t item, bool checked) = 0;
};

class FeatureTree {
 public:
  using Node = std::int64_t;
  static constexpr Node kNoParent = -1;

  virtual ~FeatureTree() = default;
  virtual void Clear() = 0;
  // A new last child of parent (a new last top-level node for kNoParent).
  virtual Node AddNode(Node parent, const std::string& text) = 0;
  // The image and the selected image: 1 for a selected feature, 0 for one that is not.
  virtual void SetImage(Node node, int imageIndex) = 0;
  // The feature's 1-based position in the model; nodes that only stand for a level keep 0.
  virtual void SetTag(Node node, std::int64_t tag) = 0;
};

inline constexpr int kSelectedImage = 1;
inline constexpr int kDeselectedImage = 0;

// Lists the top-level features that are neither deleted nor hidden, the root left out, each
// checked when its state reads true.
void FillComponentCheckList(const FeatureLists& model, FeatureCheckList& list);

// Applies each item's check mark, items in order, to the feature the item names and to its
// descendants (names beginning with the item and "\"), except where the choice is locked; a
// top-level item then shows the state of the last feature it reached.
void ReadComponentCheckList(FeatureLists& model, FeatureCheckList& list);

// Builds the tree of the features that are not deleted and not hidden (themselves or through a
// parent), the root left out; levels split at "\" and match ignoring case.
void FillComponentTree(const FeatureLists& model, FeatureTree& tree);

}  // namespace engine
