/*
 * Checks which dialog property names IsSkippedDialogProperty passes over, going by whole names and
 * by parts within a name.
 */
#include "utils/dialog_properties.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogProperties, SkipsListedNamesAndNamesWithSkippedParts) {
  struct Case {
    const char* name;
    bool skipped;
  };
  // "tag" is kept while "Tag" is skipped, so case matters. "Hot" and "HotTrackX" are kept even
  // though similar names are skipped.
  const Case cases[] = {
      {"Tag", true},        {"Anchors", true},       {"HistoryMaxCount", true},
      {"OnClick", true},    {"ShowHint", true},      {"TabOrder", true},
      {"ParentFont", true}, {"HorzScrollBar", true}, {"BorderImages", true},
      {"Caption", false},   {"Font", false},         {"Text", false},
      {"tag", false},       {"Left", false},         {"", false},
      {"HotTrackX", false}, {"Hot", false},          {"Constraints", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(utils::IsSkippedDialogProperty(c.name), c.skipped) << c.name;
}

}  // namespace
