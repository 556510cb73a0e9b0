#include "ui/model/control.h"

#include <algorithm>

namespace ui::model {

Control::~Control() {
  for (Control* child : children_) child->parent_ = nullptr;
  SetParent(nullptr);
}

void Control::SetParent(Control* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  NotifyChanged("Parent");
}

Rect Control::Bounds() const {
  return Rect{static_cast<int>(GetInt("Left")), static_cast<int>(GetInt("Top")),
              static_cast<int>(GetInt("Width")), static_cast<int>(GetInt("Height"))};
}

void Control::SetBounds(const Rect& bounds) {
  SetInt("Left", bounds.left);
  SetInt("Top", bounds.top);
  SetInt("Width", bounds.width);
  SetInt("Height", bounds.height);
}

Control* Control::TopLevel() {
  Control* control = this;
  while (control->parent_) control = control->parent_;
  return control;
}

const ClassInfo& ControlClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo control("TControl", &ComponentClass());
    for (const char* name :
         {"Left", "Top", "Width", "Height", "ClientWidth", "ClientHeight", "TabOrder"})
      control.Add(name, PropertyKind::Integer, "0");
    control.Add("Enabled", PropertyKind::Boolean, "True");
    control.Add("Visible", PropertyKind::Boolean, "True");
    control.AddIdentifier(
        "Align", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
    control.Add("Anchors", PropertyKind::Set, "[akTop,akLeft]");
    control.Add("Color", PropertyKind::Color, "clDefault");
    control.Add("Font.Name", PropertyKind::Text, "default");
    control.Add("Font.Height", PropertyKind::Integer, "0");
    control.Add("Font.Size", PropertyKind::Integer, "0");
    control.Add("Font.Color", PropertyKind::Color, "clDefault");
    control.Add("Font.Style", PropertyKind::Set, "[]");
    control.Add("Font.CharSet", PropertyKind::Identifier, "DEFAULT_CHARSET");
    control.Add("Font.Pitch", PropertyKind::Identifier, "fpDefault");
    control.Add("Font.Quality", PropertyKind::Identifier, "fqDefault");
    for (const char* name :
         {"ParentFont", "ParentColor", "ParentShowHint", "ShowHint", "TabStop", "AutoSize",
          "ParentBidiMode", "DoubleBuffered", "ParentDoubleBuffered"})
      control.Add(name, PropertyKind::Boolean, "False");
    control.Add("Cursor", PropertyKind::Color, "crDefault");  // a name or a number, as colours
    control.Add("BorderSpacing.Around", PropertyKind::Integer, "0");
    control.Add("PopupMenu", PropertyKind::Reference);
    control.Add("HelpContext", PropertyKind::Integer, "0");
    control.AddEvent("OnMouseUp");
    control.AddEvent("OnMouseDown");
    control.AddEvent("OnKeyUp");
    control.AddEvent("OnKeyDown");
    control.AddEvent("OnEnter");
    control.AddEvent("OnExit");
    return control;
  }();
  return info;
}

}  // namespace ui::model
