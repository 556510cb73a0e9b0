/*
 * Implements the property and event machinery of components. Every name is resolved through the
 * class registry, so look-ups ignore case and reach base-class properties. Plain values live in
 * values_, keyed by PropertyInfo address, and fall back to the class default; properties with
 * get/set hooks bypass that store. An event property's value is its handler name in slots_. Set is
 * the path for changes: normalize, adjust, store, then notify the owner form, fire the property's
 * events and run its after-change hook, in that order.
 */
#include "ui/model/component.h"

#include "ui/model/form.h"
#include "utils/errors.h"

namespace ui::model {

Component::Component(const ClassInfo& info) : class_(&info), class_name_(info.Name()) {}

Component::~Component() = default;

const PropertyInfo& Component::Require(std::string_view name) const {
  const PropertyInfo* property = class_->FindProperty(name);
  if (!property)
    throw utils::RuntimeError("Unknown property \"" + std::string(name) + "\" of " + class_name_);
  return *property;
}

bool Component::HasProperty(std::string_view name) const {
  return class_->FindProperty(name) != nullptr;
}

std::string Component::Get(std::string_view name) const {
  const PropertyInfo& property = Require(name);
  if (property.kind == PropertyKind::Event) return HandlerName(property.name);
  if (property.get) return property.get(*this);
  return Stored(property);
}

void Component::Set(std::string_view name, std::string_view text) {
  const PropertyInfo& property = Require(name);
  std::string canonical = NormalizePropertyText(property.kind, text, property.allowed);
  if (property.adjust) canonical = property.adjust(*this, canonical);
  if (property.kind == PropertyKind::Event) {
    // A handler named by text keeps whatever function is attached under that name.
    if (HandlerName(property.name) != canonical) SetHandler(property.name, canonical, nullptr);
    return;
  }
  bool changed = property.set ? property.set(*this, canonical) : Store(property, canonical);
  // A set that leaves the value as it was stops here, so observers, events and the after-change
  // hook run only on a real change.
  if (!changed) return;
  NotifyChanged(property.name);
  for (const std::string& event : property.fires) Fire(event);
  if (property.after_change) property.after_change(*this);
}

std::int64_t Component::GetInt(std::string_view name) const { return ParseIntegerText(Get(name)); }
void Component::SetInt(std::string_view name, std::int64_t value) {
  Set(name, std::to_string(value));
}
bool Component::GetBool(std::string_view name) const { return ParseBooleanText(Get(name)); }
void Component::SetBool(std::string_view name, bool value) { Set(name, BooleanText(value)); }

std::string Component::Stored(const PropertyInfo& property) const {
  for (const auto& [info, text] : values_)
    if (info == &property) return text;
  // A property that was never set reads the class's DefaultText, so a SetDefault on a derived
  // class shows through until the component stores its own value.
  return class_->DefaultText(property);
}

bool Component::Store(const PropertyInfo& property, std::string text) {
  // Comparing against Stored, default included, means writing the default into an unset property
  // is no change and adds no entry.
  if (Stored(property) == text) return false;
  for (auto& [info, stored] : values_) {
    if (info == &property) {
      stored = std::move(text);
      return true;
    }
  }
  values_.emplace_back(&property, std::move(text));
  return true;
}

void Component::SetHandler(std::string_view event, std::string handler_name, EventHandler handler) {
  const PropertyInfo& property = Require(event);
  if (property.kind != PropertyKind::Event)
    throw utils::RuntimeError("\"" + std::string(event) + "\" is no event of " + class_name_);
  // Keyed by the registered spelling, so "onclick" and "OnClick" share one slot.
  slots_[property.name] = Slot{std::move(handler_name), std::move(handler)};
}

void Component::ClearHandler(std::string_view event) {
  const PropertyInfo* property = class_->FindProperty(event);
  // An unknown event is ignored here, whereas SetHandler raises for it.
  if (property) slots_.erase(property->name);
}

bool Component::HasHandler(std::string_view event) const {
  const PropertyInfo* property = class_->FindProperty(event);
  if (!property) return false;
  auto found = slots_.find(property->name);
  return found != slots_.end() && found->second.handler;
}

std::string Component::HandlerName(std::string_view event) const {
  const PropertyInfo* property = class_->FindProperty(event);
  if (!property) return {};
  auto found = slots_.find(property->name);
  return found == slots_.end() ? std::string() : found->second.handler_name;
}

void Component::Fire(std::string_view event, const EventArgs& args) {
  const PropertyInfo* property = class_->FindProperty(event);
  if (!property) return;
  auto found = slots_.find(property->name);
  if (found == slots_.end() || !found->second.handler) return;
  EventHandler handler = found->second.handler;  // the handler may detach itself
  handler(*this, args);
}

void Component::NotifyChanged(std::string_view property) {
  if (owner_) owner_->NotifyObserver(*this, property);
}

const ClassInfo& ComponentClass() {
  // Initialised once on the first call. The inner static keeps the registry alive for the whole
  // program, so the returned reference and the PropertyInfo pointers into it stay valid.
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo component("TComponent", nullptr);
    component.Add("Name", PropertyKind::Text);
    component.Add("Tag", PropertyKind::Integer, "0");
    component.Add("Hint", PropertyKind::Text);
    return component;
  }();
  return info;
}

}  // namespace ui::model
