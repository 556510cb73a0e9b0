#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

#include "ui/model/standard_classes.h"

namespace ui::qt {

// What an adapter's signal handlers may ask of the mirror that holds its widgets.
class MirrorLink {
 public:
  virtual ~MirrorLink() = default;
  // True while the mirror writes into widgets: their signals then are no user input.
  virtual bool Writing() const = 0;
  // Carries a user's input into the model. An error it raises is handed to the main loop
  // (raised again from its next wait), never through Qt's event dispatch.
  virtual void FromUser(const std::function<void()>& write) = 0;
  // Mouse and key input of `object` (an inner part of a widget) count as the component's.
  virtual void Watch(QObject& object, model::Component& component) = 0;
  virtual QWidget* WidgetOf(const model::Component& component) const = 0;
};

// One control class on the Qt side: creates its widget, connects the widget's signals to the
// model, and applies one changed property of the model to the widget. The properties every
// control has (geometry, Enabled, Visible, fonts, colours) are the mirror's.
class ControlAdapter {
 public:
  virtual ~ControlAdapter() = default;
  virtual QWidget* Create(model::Control& control, QWidget& parent) const = 0;
  virtual void Connect(model::Control& /*control*/, QWidget& /*widget*/,
                       MirrorLink& /*link*/) const {}
  // The class's own properties, applied in this order when the widget is made.
  virtual std::vector<std::string_view> Properties() const = 0;
  // Applies one changed property; properties the adapter does not show are passed over.
  virtual void Apply(model::Control& control, QWidget& widget, std::string_view property) const = 0;
  // Where the control's children go (a group box's client area below its title).
  virtual QWidget& ChildArea(QWidget& widget) const { return widget; }
  // Whether a mouse release on the widget is the control's click (widgets without a click
  // signal of their own).
  virtual bool ClicksOnRelease() const { return false; }
  // What a mouse release at `point` (in `watched`'s coordinates, `watched` being the widget or
  // a watched inner part) tells beyond the position; `point` becomes the widget's coordinates.
  virtual void DescribeMouse(QWidget& /*widget*/, QObject& /*watched*/, QPoint& /*point*/,
                             model::EventArgs& /*args*/) const {}
  // What a key tells beyond its code (a tree: the current node and the corner of its text).
  virtual void DescribeKey(QWidget& /*widget*/, model::EventArgs& /*args*/) const {}
  // The widget got its geometry (a group box then fits its client area).
  virtual void Resized(QWidget& /*widget*/) const {}
};

// The adapter of a control's class.
const ControlAdapter& AdapterFor(const model::Control& control);

// The adapters, by family (one source file each).
const ControlAdapter& LabelAdapter();
const ControlAdapter& ImageAdapter();
const ControlAdapter& EditAdapter();
const ControlAdapter& MemoAdapter();
const ControlAdapter& ButtonAdapter();
const ControlAdapter& CheckBoxAdapter();
const ControlAdapter& RadioButtonAdapter();
const ControlAdapter& ListBoxAdapter();
const ControlAdapter& ComboBoxAdapter();
const ControlAdapter& ProgressBarAdapter();
const ControlAdapter& TrackBarAdapter();
const ControlAdapter& TreeViewAdapter();
const ControlAdapter& ShellTreeAdapter();
const ControlAdapter& PanelAdapter();
const ControlAdapter& GroupBoxAdapter();
const ControlAdapter& PageControlAdapter();
const ControlAdapter& TabSheetAdapter();
const ControlAdapter& ShapeAdapter();
const ControlAdapter& FrameAdapter();  // bevels, scroll boxes and unknown classes

// Small helpers the adapters share.
QString Q(const std::string& text);
// A property's value, or `fallback` when the class has no such property.
std::string PropertyOr(const model::Component& c, std::string_view name, std::string fallback);

}  // namespace ui::qt
