/*
 * Tests the FeatureLists model and the space helpers: size text, case-insensitive definition, the
 * deletion, visibility and choice marks with their ancestor rules, refused names, and required,
 * free and remaining space. FeatureSpaceTest installs a FixedFreeSpace through
 * FreeSpaceSlot::Scoped so free-space queries reach the fake. It clears variables around each
 * test, since TARGETDIR is read from the store.
 */
#include "engine/features/feature_lists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/features/feature_space.h"
#include "engine/variables/variable_store.h"
#include "utils/errors.h"

namespace {

using engine::FeatureLists;

// Sizes below 1,048,576 print in bytes, larger ones in KB by truncating division by 1024
// (123456789 / 1024 gives 120,563), and from 1,073,741,824 up in MB. Negative sizes stay in bytes
// at any magnitude, and the int64 minimum prints in full.
TEST(SizeToTextTest, UnitsGroupsAndSigns) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 bytes"},
      {999, "999 bytes"},
      {1000, "1,000 bytes"},
      {1048575, "1,048,575 bytes"},
      {1048576, "1,024 KB"},
      {123456789, "120,563 KB"},
      {1073741823, "1,048,575 KB"},
      {1073741824, "1,024 MB"},
      {5368709120, "5,120 MB"},
      {std::numeric_limits<std::int64_t>::max(), "8,796,093,022,207 MB"},
      {-5, "-5 bytes"},
      {-999999, "-999,999 bytes"},
      {-3221225472, "-3,221,225,472 bytes"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808 bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::SizeToText(c.bytes), c.text) << c.bytes;
}

TEST(FeatureListsTest, RedefinitionKeepsTheStateTakesTheDataAndUndeletes) {
  FeatureLists model;
  model.DefineComponent("Docs", "first", false);
  model.DeleteComponent("docs");
  EXPECT_TRUE(model.IsComponentDeleted("Docs"));
  EXPECT_FALSE(model.GetComponentState("Docs"));  // deleted reads false

  model.DefineComponent("DOCS", "second", true);
  EXPECT_EQ(model.Names(), (std::vector<std::string>{"Docs"}));  // one feature, first spelling
  EXPECT_FALSE(model.IsComponentDeleted("Docs"));
  EXPECT_FALSE(model.GetComponentState("Docs"));  // the stored state stays
  EXPECT_EQ(model.GetComponentData("docs"), "second");
  // The first definition added one size entry of 0, and the redefinition added none.
  EXPECT_EQ(model.SizeTable(), (std::vector<std::string>{"Docs", "0"}));  // one size pair
}

TEST(FeatureListsTest, UnknownNamesAndIndexesAreIgnored) {
  FeatureLists model;
  model.DefineComponent("Core", "", false);
  model.SetComponentState("Missing", true);
  // Index 5 lies past the single feature and -1 lies before it, so both are ignored.
  model.SetComponentStateByIndex(5, true);
  model.SetComponentStateByIndex(-1, true);
  model.DeleteComponent("Missing");
  model.SetComponentVisibility("Missing", false);
  model.SetComponentChoice("Missing", false);
  EXPECT_EQ(model.States(), (std::vector<std::string>{"FALSE"}));
  EXPECT_TRUE(model.Deleted().Empty() && model.Hidden().Empty() && model.Locked().Empty());
  EXPECT_FALSE(model.GetComponentState("Missing"));
  EXPECT_EQ(model.ComponentIndex("Missing"), -1);
  EXPECT_EQ(model.GetComponentData("Missing"), "");
}

TEST(FeatureListsTest, NamesTheStateFileCannotHoldAreRefused) {
  FeatureLists model;
  // A lone "$" ends a group in the state file and line breaks split records, so such names raise
  // RuntimeError and nothing is defined.
  for (const char* name : {"$", "two\nlines", "two\r\nlines", "carriage\rreturn"})
    EXPECT_THROW(model.DefineComponent(name, "", true), utils::RuntimeError) << name;
  EXPECT_TRUE(model.Names().empty());
  model.DefineComponent("$$", "", true);  // only a line that is exactly "$" ends a group
  EXPECT_TRUE(model.ComponentExists("$$"));
}

TEST(FeatureListsTest, MarksAreSetsOfDefinedFeatures) {
  FeatureLists model;
  model.DefineComponent("Core", "", true);
  model.SetComponentVisibility("Core", false);
  model.SetComponentVisibility("CORE", false);
  model.SetComponentChoice("core", false);
  // A second lock under another spelling leaves the first entry, "core", because the marks are
  // sets matched ignoring case.
  model.SetComponentChoice("Core", false);
  EXPECT_EQ(model.Hidden().Entries(), (std::vector<std::string>{"Core"}));
  EXPECT_EQ(model.Locked().Entries(), (std::vector<std::string>{"core"}));
  model.SetComponentVisibility("cORE", true);
  model.SetComponentChoice("CORE", true);
  EXPECT_FALSE(model.IsComponentHidden("Core"));
  EXPECT_FALSE(model.IsComponentChoiceDisabled("Core"));
}

// A feature is hidden or locked through itself or any ancestor, "\" and "/" both separating.
TEST(FeatureListsTest, AncestorRules) {
  struct Case {
    const char* marked;
    const char* feature;
    bool reached;
  };
  const Case cases[] = {
      {"A", "A", true},           {"A", "A\\B\\C", true},
      {"A\\B", "A\\B\\C", true},  {"a\\b", "A\\B\\C", true},  // ignoring case
      {"A", "A/B", true},         {"A\\B", "A\\B/C", true},
      {"A\\B\\C", "A\\B", false},  // descendants do not hide their parents
      {"A", "AB\\C", false},       // a prefix of a level is no ancestor
      {"B", "A\\B", false},        // neither is a later level
      {"A\\", "A\\B", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.marked) + " / " + c.feature);
    FeatureLists model;
    model.DefineComponent(c.marked, "", true);
    model.DefineComponent(c.feature, "", true);
    model.SetComponentVisibility(c.marked, false);
    model.SetComponentChoice(c.marked, false);
    // The cases show a match only when the mark equals the feature or one of its whole-level
    // prefixes, with either separator counting as a level break.
    EXPECT_EQ(model.IsComponentHiddenOrParent(c.feature), c.reached);
    EXPECT_EQ(model.IsComponentChoiceLocked(c.feature), c.reached);
  }
}

class FixedFreeSpace : public engine::FreeSpaceSource {
 public:
  std::int64_t FreeBytes(const std::string& path) override {
    askedFor = path;
    return bytes;
  }
  std::int64_t bytes = 0;
  std::string askedFor;
};

class FeatureSpaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ClearVariables();
    // Old is sized but deleted later, and Unsized has no entry, so it adds nothing.
    model.SetSizeTable({"Core", "1000", "Help", "300", "Extra", "50", "Old", "7"});
    model.DefineComponent(engine::kRootFeature, "", true);
    model.DefineComponent("Core", "", true);
    model.DefineComponent("Help", "", true);
    model.DefineComponent("Extra", "", false);
    model.DefineComponent("Old", "", true);
    model.DefineComponent("Unsized", "", true);
  }
  void TearDown() override { engine::ClearVariables(); }

  FeatureLists model;
  FixedFreeSpace freeSpace;
  // Declared after freeSpace, so the fake exists when the slot takes it and is destroyed after the
  // scope ends.
  engine::FreeSpaceSlot::Scoped installed{freeSpace};
};

TEST_F(FeatureSpaceTest, RequiredSpaceCountsSelectedFeaturesThatAreNotDeleted) {
  model.SetComponentVisibility("Help", false);  // hidden still counts
  model.DeleteComponent("Old");
  // Core's 1000 plus hidden Help's 300 make 1300; Extra is unselected, Old deleted and Unsized has
  // no size.
  EXPECT_EQ(model.GetRequiredSpace(), 1300);
  model.SetInstalledSizeBase(1000);
  EXPECT_EQ(model.GetRequiredSpace(), 300);
  EXPECT_EQ(engine::RequiredSpaceText(model), "300 bytes");
  EXPECT_EQ(engine::ComponentSizeText(model, "core"), "1,000 bytes");
}

TEST_F(FeatureSpaceTest, FreeAndRemainingSpaceOfTheTargetFolder) {
  EXPECT_EQ(engine::GetFreeSpace(), -1);  // no TARGETDIR
  EXPECT_EQ(engine::FreeSpaceText(), "-1 bytes");
  // Remaining space is free space minus required space; with nothing deleted, Core, Help and Old
  // add up to 1307.
  EXPECT_EQ(engine::GetRemainingSpace(model), -1 - 1307);

  engine::DefineVariable("APPS", "/opt", "test");
  engine::DefineVariable("TARGETDIR", "$APPS$/Product", "test");
  freeSpace.bytes = 5368709120;
  EXPECT_EQ(engine::GetFreeSpace(), 5368709120);
  EXPECT_EQ(freeSpace.askedFor, "/opt/Product");
  // 5368709120 - 1307 = 5368707813 bytes, and dividing by 1048576 truncates that to 5,119 MB.
  EXPECT_EQ(engine::RemainingSpaceText(model), "5,119 MB");
}

TEST_F(FeatureSpaceTest, SizesAndStatesThatAreNoNumbersOrTruthValuesRaise) {
  model.SetComponentSize("Core", std::numeric_limits<std::int64_t>::max());
  // Adding Help's 300 to the int64 maximum saturates instead of wrapping.
  EXPECT_EQ(model.GetRequiredSpace(), std::numeric_limits<std::int64_t>::max());  // no wrap
  model.AppendComponentSize("Broken", "12kB");
  model.DefineComponent("Broken", "", true);
  EXPECT_THROW(model.GetComponentSize("Broken"), utils::RuntimeError);
  FeatureLists loaded;
  // The first two groups give the name and the state. "perhaps" is stored unchecked and raises
  // only when read, also through required space, which reads the states.
  loaded.AppendLoaded({{"Maybe"}, {"perhaps"}, {}, {}, {}, {}}, false);
  EXPECT_THROW(loaded.GetComponentState("Maybe"), utils::RuntimeError);
  EXPECT_THROW(loaded.GetRequiredSpace(), utils::RuntimeError);
}

TEST(FreeSpaceSourceTest, TheVolumeOfTheNearestExistingFolderAnswers) {
  // The folder does not exist, so a positive result shows the source answered for an existing
  // ancestor.
  const std::int64_t bytes = engine::GetFreeSpaceSource().FreeBytes("/tmp/no/such/folder/yet");
  EXPECT_GT(bytes, 0);
}

}  // namespace
