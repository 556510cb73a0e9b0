#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/model/control.h"

namespace ui::model {

// The model's own window id: unique for the life of the process, never 0 and never -1.
using FormId = std::uint64_t;

// What a window backend learns of a form it mirrors. Called on the main thread right after the
// model changed; the backend reads the new value back from the model.
class FormObserver {
 public:
  virtual ~FormObserver() = default;
  // A property of the component changed ("Parent" when it moved, "Items" for item lists and
  // tree nodes, "Selection" for list and tree selections, "Focus" for the form's focus).
  virtual void PropertyChanged(Component& component, std::string_view property) = 0;
  // The form is being destroyed; the observer must drop everything it holds of it.
  virtual void FormDestroyed(class TForm& form) = 0;
};

// A form: the top-level control that owns every component read into it, in creation order.
class TForm : public Control {
 public:
  TForm();
  explicit TForm(const ClassInfo& info);
  ~TForm() override;

  FormId Id() const { return id_; }

  // Takes ownership; the component joins the end of the owner order.
  Component& Adopt(std::unique_ptr<Component> component);
  template <class T>
  T& Create() {
    return static_cast<T&>(Adopt(std::make_unique<T>()));
  }
  // Frees an owned component (and takes it out of its parent).
  void Release(Component& component);

  // Every owned component, in creation order (the form itself is not among them).
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // The owned component of the name (ignoring case), or nullptr; the form answers to its own name.
  Component* FindComponent(std::string_view name);

  // The control that has the focus within the form (nullptr: none).
  Control* ActiveControl() const { return active_control_; }
  void SetActiveControl(Control* control);

  // Whether the window paints its background before its controls (on by default). A form that
  // draws every pixel itself switches it off to avoid flicker; the backend is told
  // ("EraseBackground").
  bool ErasesBackground() const { return erases_background_; }
  void SetErasesBackground(bool erases);

  // While a form file is read into the form, controls do not fit themselves to their texts yet
  // (a size read later would undo it); UpdateTextLayout does it for every control afterwards.
  bool Loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }
  // Fits every control to its text (AdjustToText), in creation order: after reading, and again
  // whenever texts are measured differently (a window backend brought its font metrics).
  void UpdateTextLayout();

  void SetObserver(FormObserver* observer) { observer_ = observer; }
  FormObserver* Observer() const { return observer_; }
  void NotifyObserver(Component& component, std::string_view property);

  // The live form of an id; nullptr for 0, -1, unknown or freed ids.
  static TForm* FromId(FormId id);

 private:
  FormId id_;
  std::vector<std::unique_ptr<Component>> components_;
  Control* active_control_ = nullptr;
  FormObserver* observer_ = nullptr;
  bool erases_background_ = true;
  bool loading_ = false;
};

const ClassInfo& FormClass();

}  // namespace ui::model
