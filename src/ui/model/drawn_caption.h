#pragma once

#include <string>

#include "ui/model/component.h"

namespace ui::model {

// A control's Caption as it is drawn: where ShowAccelChar is True, a single "&" marks the next
// letter and is not drawn, "&&" draws one "&".
std::string DrawnCaption(const Component& control);

}  // namespace ui::model
