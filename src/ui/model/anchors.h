#pragma once

#include "ui/model/control.h"

namespace ui::model {

// The client area of `parent` grew by (dx, dy) (negative: shrank). Each child anchored to the
// right or bottom edge follows it: it moves, or stretches when anchored to both sides, and a
// child that stretched passes its own change on to its children. Aligned children are left to
// the parent's layout.
void FollowAnchors(Control& parent, int dx, int dy);

}  // namespace ui::model
