#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "ui/model/standard_classes.h"
#include "ui/qt/qt_control_adapter.h"

namespace ui::qt {

// Mirrors one model form as a Qt window. Each control gets a widget from its class's adapter;
// a model change reaches the widget as that one property, and what the user does to a widget
// (types, picks, expands, moves or closes the window) is written back into the model, which
// fires the model's events. The mirror keeps the rest of the view as the user left it. The
// window behaves as a dialog: Return presses the Default button, Escape the Cancel button, tab
// order and first focus come from the form. Main thread only.
class QtFormMirror : public QObject, public model::FormObserver, private MirrorLink {
 public:
  explicit QtFormMirror(model::TForm& form);
  ~QtFormMirror() override;

  QWidget* Window() const { return window_.get(); }
  QWidget* WidgetOf(const model::Component& component) const override;
  bool Alive() const { return form_ != nullptr; }

  void PropertyChanged(model::Component& component, std::string_view property) override;
  void FormDestroyed(model::TForm& form) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Mirrored {
    QWidget* widget;
    const ControlAdapter* adapter;
  };

  // MirrorLink
  bool Writing() const override { return writing_ > 0; }
  void FromUser(const std::function<void()>& write) override;
  void Watch(QObject& object, model::Component& component) override;

  void Build(model::Control& parent, QWidget& area);
  void ApplyAll(model::Control& control, const Mirrored& mirrored);
  void ApplyCommon(model::Control& control, QWidget& widget, std::string_view property);
  void ApplyFont(model::Control& control, QWidget& widget);
  void ApplyColors(model::Control& control, QWidget& widget);
  void Place(model::Control& control);
  void LayOut(model::Control& parent);
  void ApplyWindow(std::string_view property);
  void ShowWindow();
  void SetTabOrder();
  void TakeWindowSize();
  void FocusFirst();
  bool PressButton(std::string_view which);
  void TakeWindowPosition();
  bool FirstReceiver(QObject* watched, QEvent* event);
  QWidget& AreaOf(model::Control& parent);

  model::TForm* form_;
  std::unique_ptr<QWidget> window_;
  std::map<const model::Component*, Mirrored> widgets_;
  std::map<const QObject*, model::Component*> components_;
  std::vector<QWidget*> tab_chain_;
  int writing_ = 0;               // writing into widgets: their signals are not user input
  bool taking_position_ = false;  // the window's place goes into the model
  // The last input event seen and where (see FirstReceiver); only compared, never read.
  const QEvent* last_event_ = nullptr;
  QEvent::Type last_type_ = QEvent::None;
  QPointer<QObject> last_receiver_;
};

}  // namespace ui::qt
