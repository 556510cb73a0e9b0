#include "ui/model/anchors.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/model/property_text.h"

namespace ui::model {
namespace {

// One axis: a side anchored to the far edge moves with it, or stretches when the near side is
// anchored too. Answers how much the size changed.
int Follow(bool nearSide, bool farSide, int delta, int& place, int& size) {
  if (!farSide || delta == 0) return 0;
  if (!nearSide) {
    place += delta;
    return 0;
  }
  const int grown = std::max(0, size + delta) - size;
  size += grown;
  return grown;
}

}  // namespace

void FollowAnchors(Control& parent, int dx, int dy) {
  for (Control* child : parent.Children()) {
    if (child->Get("Align") != "alNone") continue;
    const std::vector<std::string> anchors = ParseSetText(child->Get("Anchors"));
    auto has = [&](const char* side) {
      return std::find(anchors.begin(), anchors.end(), side) != anchors.end();
    };
    Rect bounds = child->Bounds();
    const int grownX = Follow(has("akLeft"), has("akRight"), dx, bounds.left, bounds.width);
    const int grownY = Follow(has("akTop"), has("akBottom"), dy, bounds.top, bounds.height);
    if (bounds == child->Bounds()) continue;
    child->SetBounds(bounds);
    if (grownX != 0 || grownY != 0) FollowAnchors(*child, grownX, grownY);
  }
}

}  // namespace ui::model
