/*
 * Keeps one widget class's property registry, linked to its base. Look-ups, inheritance checks and
 * defaults walk from the class up the base_ chain until something matches. The class that adds a
 * property owns it through a unique_ptr, so its address stays fixed and can key the name indexes,
 * the default overrides and components' stored values. An open class adds unknown names from const
 * look-ups, which is why those containers are mutable.
 */
#include "ui/model/class_info.h"

#include "utils/errors.h"
#include "utils/text_case.h"

namespace ui::model {

ClassInfo::ClassInfo(std::string name, const ClassInfo* base)
    : name_(std::move(name)), base_(base) {}

bool ClassInfo::InheritsFrom(std::string_view class_name) const {
  for (const ClassInfo* info = this; info; info = info->base_)
    if (utils::SameTextAsciiLetters(info->name_, class_name)) return true;
  return false;
}

const PropertyInfo* ClassInfo::FindProperty(std::string_view name) const {
  // Most look-ups spell the name as registered: try that before folding the case.
  for (const ClassInfo* info = this; info; info = info->base_) {
    auto found = info->by_name_.find(name);
    if (found != info->by_name_.end()) return found->second;
  }
  // Only when no class in the chain has the exact spelling is the name upper-cased once and
  // searched in each level's folded index, so an exact match in a base wins over a case-folded
  // match in the derived class.
  std::string key = utils::UpperCase(name);
  for (const ClassInfo* info = this; info; info = info->base_) {
    auto found = info->by_upper_name_.find(key);
    if (found != info->by_upper_name_.end()) return found->second;
  }
  // On an open class a name unknown everywhere becomes a Text property of this class with an empty
  // default, which both indexes find from then on.
  if (open_) return &AddProperty(std::string(name), PropertyKind::Text, {});
  return nullptr;
}

std::vector<const PropertyInfo*> ClassInfo::Properties() const {
  std::vector<const PropertyInfo*> out;
  if (base_) out = base_->Properties();
  for (const auto& property : properties_) out.push_back(property.get());
  return out;
}

PropertyInfo& ClassInfo::Add(std::string name, PropertyKind kind, std::string default_text) {
  return AddProperty(std::move(name), kind, std::move(default_text));
}

PropertyInfo& ClassInfo::AddProperty(std::string name, PropertyKind kind,
                                     std::string default_text) const {
  auto property = std::make_unique<PropertyInfo>();
  property->name = std::move(name);
  property->kind = kind;
  property->default_text = std::move(default_text);
  PropertyInfo& added = *property;
  by_upper_name_[utils::UpperCase(added.name)] = &added;
  by_name_[added.name] = &added;
  properties_.push_back(std::move(property));
  return added;
}

PropertyInfo& ClassInfo::AddIdentifier(std::string name, std::vector<std::string> allowed) {
  std::string first = allowed.empty() ? std::string() : allowed.front();
  PropertyInfo& added = Add(std::move(name), PropertyKind::Identifier, std::move(first));
  added.allowed = std::move(allowed);
  return added;
}

void ClassInfo::SetDefault(std::string_view name, std::string default_text) {
  const PropertyInfo* property = FindProperty(name);
  if (!property)
    throw utils::RuntimeError("No property \"" + std::string(name) + "\" to default in " + name_);
  default_overrides_[property] = std::move(default_text);
}

const std::string& ClassInfo::DefaultText(const PropertyInfo& property) const {
  // The nearest override wins: a derived class's SetDefault hides its base's, and with no override
  // the property's own default applies.
  for (const ClassInfo* info = this; info; info = info->base_) {
    auto found = info->default_overrides_.find(&property);
    if (found != info->default_overrides_.end()) return found->second;
  }
  return property.default_text;
}

}  // namespace ui::model
