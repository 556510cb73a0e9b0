#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/model/class_info.h"

namespace ui::model {

class TForm;

// What an event hands its handler beside the sender.
struct EventArgs {
  int key = 0;                 // key code of key events (37 left, 39 right, 93 context menu)
  int x = 0, y = 0;            // mouse position in the sender's client coordinates
  int button = 0;              // 0 left, 1 right, 2 middle
  int item = -1;               // item of list events
  const void* node = nullptr;  // tree node of tree events
  bool* allow = nullptr;       // close queries: the handler answers whether the form may close
};

using EventHandler = std::function<void(class Component& sender, const EventArgs& args)>;

// The base of every object of a form: a named, tagged component owned by its form, with
// properties by name and events as slots. Main thread only.
class Component {
 public:
  explicit Component(const ClassInfo& info);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const ClassInfo& Class() const { return *class_; }
  // The class name as the form file wrote it (a generic component keeps the unknown name).
  const std::string& ClassName() const { return class_name_; }
  void SetClassName(std::string name) { class_name_ = std::move(name); }

  TForm* Owner() const { return owner_; }

  std::string Name() const { return Get("Name"); }
  void SetName(std::string_view name) { Set("Name", name); }
  std::int64_t Tag() const { return GetInt("Tag"); }
  void SetTag(std::int64_t tag) { SetInt("Tag", tag); }
  std::string Hint() const { return Get("Hint"); }
  void SetHint(std::string_view hint) { Set("Hint", hint); }

  // Properties by name (ignoring case), in the form file's text syntax. Get raises for an
  // unknown property; Set raises for an unknown property and for a text of the wrong kind (the
  // conversion error). A set that really changes the value fires the property's event.
  bool HasProperty(std::string_view name) const;
  std::string Get(std::string_view name) const;
  void Set(std::string_view name, std::string_view text);

  std::int64_t GetInt(std::string_view name) const;
  void SetInt(std::string_view name, std::int64_t value);
  bool GetBool(std::string_view name) const;
  void SetBool(std::string_view name, bool value);

  // Event slots. A handler name (as the form file names it) may be stored without a function:
  // the event then fires nothing.
  void SetHandler(std::string_view event, std::string handler_name, EventHandler handler);
  void ClearHandler(std::string_view event);
  bool HasHandler(std::string_view event) const;
  std::string HandlerName(std::string_view event) const;
  // Runs the handler of the event, if one is attached.
  void Fire(std::string_view event, const EventArgs& args = {});

  // The owner form's observer hears of a change (backends keep their widgets in step).
  void NotifyChanged(std::string_view property);

 protected:
  friend class TForm;
  void SetOwner(TForm* owner) { owner_ = owner; }
  const PropertyInfo& Require(std::string_view name) const;
  // The stored text of a plain property (its default when it was never set).
  std::string Stored(const PropertyInfo& property) const;
  // Stores a canonical text; answers whether the value changed.
  bool Store(const PropertyInfo& property, std::string text);

 private:
  struct Slot {
    std::string handler_name;
    EventHandler handler;
  };
  const ClassInfo* class_;
  std::string class_name_;
  TForm* owner_ = nullptr;
  // The plain properties set so far; a short list, searched linearly.
  std::vector<std::pair<const PropertyInfo*, std::string>> values_;
  std::map<std::string, Slot, std::less<>> slots_;  // keyed by the event's canonical name
};

// The registry of the base component class (Name, Tag, Hint).
const ClassInfo& ComponentClass();

// Whether a component is of class T (or a class derived from it), and the component as a T
// (nullptr when it is not one).
template <class T>
bool Is(const Component& component) {
  return dynamic_cast<const T*>(&component) != nullptr;
}
template <class T>
T* As(Component& component) {
  return dynamic_cast<T*>(&component);
}
template <class T>
const T* As(const Component& component) {
  return dynamic_cast<const T*>(&component);
}

}  // namespace ui::model
