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
//
// Font and colour follow the parent's as long as ParentFont / ParentColor are True (the default
// of every control but a form): Font.* and Color then read the parent's values. Setting a Font.*
// property of such a control first copies the parent's font into it and clears ParentFont (and
// Color clears ParentColor), as the component library does. When a font or colour changes, the
// controls that inherit it hear "Font" / "Color" through the form's observer.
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

  // Whether Font.* / Color come from the parent.
  bool InheritsFont() const;
  bool InheritsColor() const;

  // Fits what depends on the control's text, font and width to them: an auto-sized label takes
  // the size of its text, a file label shortens its path to its width. Nothing for most classes;
  // passed over while the owner form is being read (the reader runs it once at the end).
  virtual void AdjustToText() {}

 protected:
  bool OwnerLoading() const;

 private:
  friend const ClassInfo& ControlClass();
  friend class TForm;  // cuts every link at once when it frees its components
  const Control& FontSource() const;
  const Control& ColorSource() const;
  std::string FontPartText(const PropertyInfo& part) const;
  bool SetFontPart(const PropertyInfo& part, const std::string& text);
  bool SetOwnColor(const PropertyInfo& color, const std::string& text);
  // Tells the controls that inherit the font (or colour), at any depth, that theirs changed.
  void FontChanged();
  void ColorChanged();

  Control* parent_ = nullptr;
  std::vector<Control*> children_;
};

// The registry of the base control class.
const ClassInfo& ControlClass();

}  // namespace ui::model
