/*
 * Gives controls a parent/child tree, bounds kept as four integer properties, and a font and
 * colour that can come from the parent. While ParentFont or ParentColor is True, reads of Font.*
 * or Color walk up to the nearest ancestor holding its own value. The first write copies the
 * inherited value in and turns the flag off. Reparenting, a font or colour write, or flipping a
 * Parent* flag notifies the control and recurses through the children that still inherit.
 * ControlClass builds the registry once and wires these hooks into its properties.
 */
#include "ui/model/control.h"

#include <algorithm>

#include "ui/model/form.h"

namespace ui::model {
namespace {

// The Font.* properties, filled when the registry is built.
std::vector<const PropertyInfo*>& FontParts() {
  static std::vector<const PropertyInfo*> parts;
  return parts;
}

}  // namespace

Control::~Control() {
  // Children are cut loose by clearing their parent pointer directly: calling SetParent on them
  // would erase them from children_ while this loop walks it.
  for (Control* child : children_) child->parent_ = nullptr;
  SetParent(nullptr);
}

void Control::SetParent(Control* parent) {
  // Reattaching to the same parent does nothing and notifies nobody.
  if (parent_ == parent) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  NotifyChanged("Parent");
  // Moving can change only an inheriting control's font or colour, since it now reads from a
  // different ancestor.
  if (InheritsFont()) {
    NotifyChanged("Font");
    FontChanged();
  }
  if (InheritsColor()) {
    NotifyChanged("Color");
    ColorChanged();
  }
}

Rect Control::Bounds() const {
  return Rect{static_cast<int>(GetInt("Left")), static_cast<int>(GetInt("Top")),
              static_cast<int>(GetInt("Width")), static_cast<int>(GetInt("Height"))};
}

// These are four separate sets: each may notify observers, and Width's after-change refit runs
// once Left and Top are set but before Height is.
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

bool Control::OwnerLoading() const { return Owner() && Owner()->Loading(); }

// Reads the raw stored text, not Get. A control without a parent never inherits, which also ends
// the walks of FontSource and ColorSource at the root.
bool Control::InheritsFont() const { return parent_ && Stored(Require("ParentFont")) == "True"; }

bool Control::InheritsColor() const { return parent_ && Stored(Require("ParentColor")) == "True"; }

const Control& Control::FontSource() const {
  const Control* control = this;
  while (control->InheritsFont()) control = control->parent_;
  return *control;
}

const Control& Control::ColorSource() const {
  const Control* control = this;
  while (control->InheritsColor()) control = control->parent_;
  return *control;
}

std::string Control::FontPartText(const PropertyInfo& part) const {
  return FontSource().Stored(part);
}

// Example: a control inherits a parent's Font.Size of 12 and is set to 12. Every font part is
// copied from the source and ParentFont is stored as False. Store of the size answers false, yet
// the call reports a change because the control stopped inheriting.
bool Control::SetFontPart(const PropertyInfo& part, const std::string& text) {
  const bool inherited = InheritsFont();
  if (inherited) {
    const Control& source = FontSource();
    for (const PropertyInfo* each : FontParts()) Store(*each, source.Stored(*each));
    // Stored directly, so ParentFont's own after-change hook does not run here; the font part's
    // hook runs FontChanged instead.
    Store(Require("ParentFont"), "False");
  }
  return Store(part, text) || inherited;
}

bool Control::SetOwnColor(const PropertyInfo& color, const std::string& text) {
  const bool inherited = InheritsColor();
  if (inherited) Store(Require("ParentColor"), "False");
  return Store(color, text) || inherited;
}

void Control::FontChanged() {
  // The control refits to its text first. Only children that still inherit are told, and a child
  // with its own font stops the walk for its subtree.
  AdjustToText();
  for (Control* child : children_) {
    if (!child->InheritsFont()) continue;
    child->NotifyChanged("Font");
    child->FontChanged();
  }
}

void Control::ColorChanged() {
  for (Control* child : children_) {
    if (!child->InheritsColor()) continue;
    child->NotifyChanged("Color");
    child->ColorChanged();
  }
}

const ClassInfo& ControlClass() {
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo control("TControl", &ComponentClass());
    for (const char* name : {"Left", "Top", "Height", "ClientWidth", "ClientHeight", "TabOrder"})
      control.Add(name, PropertyKind::Integer, "0");
    // Kept as a reference because its after-change refit is wired further down.
    PropertyInfo& width = control.Add("Width", PropertyKind::Integer, "0");
    control.Add("Enabled", PropertyKind::Boolean, "True");
    control.Add("Visible", PropertyKind::Boolean, "True");
    control.AddIdentifier(
        "Align", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
    control.Add("Anchors", PropertyKind::Set, "[akTop,akLeft]");
    PropertyInfo& color = control.Add("Color", PropertyKind::Color, "clDefault");
    // An inheriting control reports the value stored on its colour source, that is, its ancestor's
    // colour.
    color.get = [&color](const Component& c) {
      return static_cast<const Control&>(c).ColorSource().Stored(color);
    };
    color.set = [&color](Component& c, const std::string& text) {
      return static_cast<Control&>(c).SetOwnColor(color, text);
    };
    color.after_change = [](Component& c) { static_cast<Control&>(c).ColorChanged(); };
    struct FontPart {
      const char* name;
      PropertyKind kind;
      const char* default_text;
    };
    const FontPart font_parts[] = {{"Font.Name", PropertyKind::Text, "default"},
                                   {"Font.Height", PropertyKind::Integer, "0"},
                                   {"Font.Size", PropertyKind::Integer, "0"},
                                   {"Font.Color", PropertyKind::Color, "clDefault"},
                                   {"Font.Style", PropertyKind::Set, "[]"},
                                   {"Font.CharSet", PropertyKind::Identifier, "DEFAULT_CHARSET"},
                                   {"Font.Pitch", PropertyKind::Identifier, "fpDefault"},
                                   {"Font.Quality", PropertyKind::Identifier, "fqDefault"}};
    for (const FontPart& font_part : font_parts) {
      PropertyInfo& part = control.Add(font_part.name, font_part.kind, font_part.default_text);
      // Capturing &part holds because the PropertyInfo sits behind a unique_ptr in the registry
      // and never moves.
      part.get = [&part](const Component& c) {
        return static_cast<const Control&>(c).FontPartText(part);
      };
      part.set = [&part](Component& c, const std::string& text) {
        return static_cast<Control&>(c).SetFontPart(part, text);
      };
      part.after_change = [](Component& c) { static_cast<Control&>(c).FontChanged(); };
      FontParts().push_back(&part);
    }
    // A control takes its parent's font and colour unless told otherwise.
    control.Add("ParentFont", PropertyKind::Boolean, "True").after_change = [](Component& c) {
      // Flipping the flag either way can change what this control and its inheriting descendants
      // show, so both directions notify and propagate.
      c.NotifyChanged("Font");
      static_cast<Control&>(c).FontChanged();
    };
    control.Add("ParentColor", PropertyKind::Boolean, "True").after_change = [](Component& c) {
      c.NotifyChanged("Color");
      static_cast<Control&>(c).ColorChanged();
    };
    for (const char* name : {"ParentShowHint", "ShowHint", "TabStop", "ParentBidiMode",
                             "DoubleBuffered", "ParentDoubleBuffered"})
      control.Add(name, PropertyKind::Boolean, "False");
    // What fits itself to its text does so again when its width or auto-sizing changes.
    auto adjust = [](Component& c) { static_cast<Control&>(c).AdjustToText(); };
    control.Add("AutoSize", PropertyKind::Boolean, "False").after_change = adjust;
    width.after_change = adjust;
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
