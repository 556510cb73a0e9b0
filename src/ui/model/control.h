#pragma once

#include <vector>

#include "ui/model/component.h"

namespace ui::model {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// A visible component: placed in a parent control, with geometry (Left, Top, Width, Height,
// Align), Enabled, Visible, Font.* and TabOrder. Children are kept in the order they were added.
class Control : public Component {
 public:
  using Component::Component;
  ~Control() override;

  Control* Parent() const { return parent_; }
  // Moves the control into `parent` (nullptr: out of any parent), at the end of its children.
  void SetParent(Control* parent);
  const std::vector<Control*>& Children() const { return children_; }

  Rect Bounds() const;
  void SetBounds(const Rect& bounds);
  bool Enabled() const { return GetBool("Enabled"); }
  void SetEnabled(bool enabled) { SetBool("Enabled", enabled); }
  bool Visible() const { return GetBool("Visible"); }
  void SetVisible(bool visible) { SetBool("Visible", visible); }
  int TabOrder() const { return static_cast<int>(GetInt("TabOrder")); }
  std::string Caption() const { return Get("Caption"); }
  void SetCaption(std::string_view caption) { Set("Caption", caption); }
  std::string Text() const { return Get("Text"); }
  void SetText(std::string_view text) { Set("Text", text); }

  // The form the control sits on (its outermost parent), or the control itself for a form.
  Control* TopLevel();

 private:
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
};

// The registry of the base control class.
const ClassInfo& ControlClass();

}  // namespace ui::model
