#pragma once

#include <QObject>
#include <QWidget>
#include <map>
#include <memory>

#include "ui/model/standard_classes.h"

namespace ui::qt {

// Mirrors one model form as a Qt window: every control becomes a widget at the file's absolute
// geometry (simple Align honoured), model changes go to the widgets, and user input goes back
// into the model, which fires the model's events. Each change travels one way: while the
// mirror writes into a widget it ignores that widget's signals. Main thread only.
class QtFormMirror : public QObject, public model::FormObserver {
 public:
  explicit QtFormMirror(model::TForm& form);
  ~QtFormMirror() override;

  QWidget* Window() const { return window_.get(); }
  QWidget* WidgetOf(const model::Component& component) const;
  bool Alive() const { return form_ != nullptr; }

  void PropertyChanged(model::Component& component, std::string_view property) override;
  void FormDestroyed(model::TForm& form) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateWidget(model::Component& component, QWidget* parent);
  void Connect(model::Component& component, QWidget* widget);
  void Apply(model::Component& component);  // model -> widget, every mirrored property
  void ApplyGeometry(model::Control& control);
  void LayOut(model::Control& parent);
  void ApplyWindow();

  model::TForm* form_;
  std::unique_ptr<QWidget> window_;
  std::map<const model::Component*, QWidget*> widgets_;
  std::map<const QObject*, model::Component*> components_;
  bool updating_ = false;  // writing into widgets: their signals are not user input
};

}  // namespace ui::qt
