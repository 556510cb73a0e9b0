/*
 * Tests how the feature check list and the feature tree are filled from a FeatureLists model and
 * read back into it, using fakes that record what the engine writes. FillComponentCheckList lists
 * top-level features. ReadComponentCheckList applies each item's mark to its feature's subtree,
 * while locked choices snap back. FillComponentTree builds nested nodes with image and tag values.
 * ModelOf builds the model each test starts from.
 */
#include "engine/features/feature_controls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/features/feature_lists.h"

namespace {

using engine::FeatureLists;
using engine::FeatureTree;

// Holds items as text and mark pairs so a test can compare the whole list at once; at() makes an
// out-of-range item throw.
class FakeCheckList : public engine::FeatureCheckList {
 public:
  void Clear() override { items.clear(); }
  void Add(const std::string& text, bool checked) override { items.emplace_back(text, checked); }
  size_t Count() const override { return items.size(); }
  std::string Text(size_t item) const override { return items.at(item).first; }
  bool Checked(size_t item) const override { return items.at(item).second; }
  void SetChecked(size_t item, bool checked) override { items.at(item).second = checked; }
  std::vector<std::pair<std::string, bool>> items;
};

// Records the tree as lines "path image tag", children indented below their parent.
class FakeTree : public FeatureTree {
 public:
  // One recorded node: its parent's handle, its label, its image (-1 until set) and its tag (0
  // until set).
  struct Entry {
    Node parent;
    std::string text;
    int image = -1;
    std::int64_t tag = 0;
  };
  void Clear() override { nodes.clear(); }
  // A node's handle is its index in nodes, so the first node added is 0.
  Node AddNode(Node parent, const std::string& text) override {
    nodes.push_back({parent, text});
    return static_cast<Node>(nodes.size()) - 1;
  }
  void SetImage(Node node, int image) override { nodes.at(node).image = image; }
  void SetTag(Node node, std::int64_t tag) override { nodes.at(node).tag = tag; }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    AddLines(kNoParent, "", lines);
    return lines;
  }

  std::vector<Entry> nodes;

 private:
  // Visits every node whose parent matches, emitting it and then its children two spaces deeper,
  // so lines come out depth first in insertion order.
  void AddLines(Node parent, const std::string& indent, std::vector<std::string>& lines) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].parent != parent) continue;
      lines.push_back(indent + nodes[i].text + " " + std::to_string(nodes[i].image) + " " +
                      std::to_string(nodes[i].tag));
      AddLines(static_cast<Node>(i), indent + "  ", lines);
    }
  }
};

// The root feature comes first, ahead of the listed features, which are defined in the order
// given.
FeatureLists ModelOf(const std::vector<std::pair<std::string, bool>>& features) {
  FeatureLists model;
  model.DefineComponent(engine::kRootFeature, "", true);
  for (const auto& [name, state] : features) model.DefineComponent(name, "", state);
  return model;
}

TEST(FeatureCheckListTest, ShowsTopLevelFeaturesThatAreNeitherDeletedNorHidden) {
  FeatureLists model = ModelOf({{"Program", true},
                                {"Program\\Help", true},
                                {"Docs", false},
                                {"Gone", true},
                                {"Secret", true},
                                {"Secret\\Part", true}});
  model.DeleteComponent("Gone");
  model.SetComponentVisibility("Secret", false);
  FakeCheckList list;
  // The stale item shows that filling clears the list before adding.
  list.Add("stale", true);
  engine::FillComponentCheckList(model, list);
  EXPECT_EQ(list.items,
            (std::vector<std::pair<std::string, bool>>{{"Program", true}, {"Docs", false}}));
}

// An item reaches its feature and the features below it, never one that merely begins with the
// same letters.
TEST(FeatureCheckListTest, ReadingAppliesEachItemToItsOwnSubtreeOnly) {
  FeatureLists model = ModelOf({{"Doc", false},
                                {"Doc\\Help", false},
                                {"Doc\\Helpers", true},
                                {"Doc\\Locked", false},
                                {"Documentation", true},
                                {"Documentation\\Part", true}});
  // The lowercase spelling still locks "Doc\Locked", since marks match names ignoring case.
  model.SetComponentChoice("doc\\locked", false);
  FakeCheckList list;
  list.Add("Documentation", false);
  list.Add("doc", true);  // case does not matter
  list.Add("DOC\\help", false);
  engine::ReadComponentCheckList(model, list);
  EXPECT_TRUE(model.GetComponentState("Doc"));
  EXPECT_FALSE(model.GetComponentState("Doc\\Help"));    // the later item for it alone
  EXPECT_TRUE(model.GetComponentState("Doc\\Helpers"));  // "Doc" reached it; "DOC\help" not
  EXPECT_FALSE(model.GetComponentState("Doc\\Locked"));  // a locked choice keeps its state
  EXPECT_FALSE(model.GetComponentState("Documentation"));
  EXPECT_FALSE(model.GetComponentState("Documentation\\Part"));
  // The mark shows the last feature the item reached: the locked one snaps "Doc" back.
  EXPECT_FALSE(list.items[0].second);
  EXPECT_FALSE(list.items[1].second);
}

TEST(FeatureCheckListTest, ALockedItemSnapsBackToItsState) {
  FeatureLists model = ModelOf({{"Core", true}, {"Extra", false}});
  model.SetComponentChoice("Core", false);
  FakeCheckList list;
  engine::FillComponentCheckList(model, list);
  // Unchecking the locked Core and checking Extra stands for the user's clicks before the list is
  // read back.
  list.SetChecked(0, false);
  list.SetChecked(1, true);
  engine::ReadComponentCheckList(model, list);
  // Core's mark returns to true because its choice is locked, while Extra's change sticks and
  // reaches the model.
  EXPECT_EQ(list.items,
            (std::vector<std::pair<std::string, bool>>{{"Core", true}, {"Extra", true}}));
  EXPECT_TRUE(model.GetComponentState("Core"));
  EXPECT_TRUE(model.GetComponentState("Extra"));
}

TEST(FeatureTreeTest, LevelsImagesTagsAndMarks) {
  FeatureLists model = ModelOf({{"Program\\Help\\Index", true},  // 2: levels made on the way
                                {"Program", true},               // 3: tags its existing node
                                {"PROGRAM\\help", false},        // 4: matches ignoring case
                                {"Tools", false},                // 5: deleted
                                {"Tools\\Cli", true},            // 6: shown under it
                                {"Hidden", true},                // 7
                                {"Hidden\\Child", true},         // 8: hidden through it
                                {"Docs", false}});               // 9
  model.DeleteComponent("Tools");
  model.SetComponentVisibility("Hidden", false);
  FakeTree tree;
  // A leftover node checks that filling clears the tree first.
  tree.AddNode(FeatureTree::kNoParent, "stale");
  engine::FillComponentTree(model, tree);
  // Each line is label, image and tag. Images 1 and 0 follow the feature's state, and a deleted
  // feature's node shows -1 and tag 0. Other tags are the numbers commented beside each feature.
  // The stale node and the hidden subtree are absent.
  EXPECT_THAT(tree.Lines(), ::testing::ElementsAre("Program 1 3", "  Help 0 4", "    Index 1 2",
                                                   "Tools -1 0", "  Cli 1 6", "Docs 0 9"));
}

}  // namespace
