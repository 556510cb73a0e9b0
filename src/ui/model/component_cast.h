#pragma once

#include "ui/model/component.h"

namespace ui::model {

// Whether a component is of class T (or derives from it), and the component as a T (nullptr
// when it is not one).
template <class T>
bool Is(const Component& component) {
  return dynamic_cast<const T*>(&component) != nullptr;
}
template <class T>
T* As(Component& component) {
  return dynamic_cast<T*>(&component);
}

}  // namespace ui::model
