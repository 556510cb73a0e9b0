#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/property_text.h"

namespace ui::model {

class Component;

// One property of a class: its name, kind and default, and where its value lives. Plain
// properties live in the component's own table of texts; properties with `get`/`set` live in
// members of the class (item lists, positions that clamp, ...).
struct PropertyInfo {
  std::string name;  // spelling as in the form files; looked up ignoring case
  PropertyKind kind = PropertyKind::Text;
  std::string default_text;
  std::vector<std::string> allowed;  // identifiers an Identifier property takes
  // Events fired, in this order, after a real change of the value, whoever made it.
  std::vector<std::string> fires;
  // Runs after the events (radio buttons turn their siblings off here).
  std::function<void(Component&)> after_change;
  std::function<std::string(const Component&)> get;
  // Receives the canonical text; answers whether the value really changed.
  std::function<bool(Component&, const std::string&)> set;
  // Turns a canonical text into the value actually kept (a position clamped to its range).
  std::function<std::string(const Component&, const std::string&)> adjust;
};

using ComponentFactory = std::function<std::unique_ptr<Component>()>;

// A class of the widget model: its name, base class, properties and factory. One registry per
// class; a class sees its own properties and those of its bases.
class ClassInfo {
 public:
  ClassInfo(std::string name, const ClassInfo* base);
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const std::string& Name() const { return name_; }
  const ClassInfo* Base() const { return base_; }
  bool InheritsFrom(std::string_view class_name) const;  // this class or a base, ignoring case

  // The property of the name (ignoring case) of this class or a base; nullptr when unknown.
  const PropertyInfo* FindProperty(std::string_view name) const;
  // Every property of the class and its bases, bases first.
  std::vector<const PropertyInfo*> Properties() const;

  PropertyInfo& Add(std::string name, PropertyKind kind, std::string default_text = {});
  PropertyInfo& AddEvent(std::string name) { return Add(std::move(name), PropertyKind::Event); }
  PropertyInfo& AddIdentifier(std::string name, std::vector<std::string> allowed);
  // This class (and the classes derived from it) start the property of a base at another
  // value: the component library's defaults differ per class (a label sizes itself, a panel is
  // raised), and form files leave out whatever equals the default.
  void SetDefault(std::string_view name, std::string default_text);
  // The value a component of this class has before anything sets the property.
  const std::string& DefaultText(const PropertyInfo& property) const;

  // An open class takes every property name: an unknown name becomes a Text property on first
  // use (for components of classes the model does not know).
  void SetOpen(bool open) { open_ = open; }
  bool IsOpen() const { return open_; }

 private:
  PropertyInfo& AddProperty(std::string name, PropertyKind kind, std::string default_text) const;
  bool open_ = false;
  std::string name_;
  const ClassInfo* base_;
  mutable std::vector<std::unique_ptr<PropertyInfo>> properties_;
  mutable std::map<std::string, const PropertyInfo*, std::less<>> by_upper_name_;
  mutable std::map<std::string, const PropertyInfo*, std::less<>> by_name_;
  std::map<const PropertyInfo*, std::string> default_overrides_;
};

}  // namespace ui::model
