#include "dialogs/dialog_rules.h"

#include "dialogs/dialog_file.h"
#include "ui/model/form.h"
#include "ui/model/property_text.h"
#include "utils/errors.h"
#include "utils/text_case.h"

namespace dialogs {
namespace {

// The text before the first `separator`; the rest after it. A missing separator gives an empty
// part and cuts separator.size() characters (as the format's reader always did).
std::string CutAt(std::string_view& rest, std::string_view separator) {
  size_t at = rest.find(separator);
  if (at == std::string_view::npos) {
    rest.remove_prefix(std::min(rest.size(), separator.size()));
    return {};
  }
  std::string part(rest.substr(0, at));
  rest.remove_prefix(at + separator.size());
  return part;
}

ui::model::Component* FindOwned(ui::model::TForm& form, const std::string& name) {
  if (name.empty()) return nullptr;
  for (const auto& component : form.Components())
    if (utils::SameText(component->Name(), name)) return component.get();
  return nullptr;
}

int& RuleDepth() {
  static int depth = 0;
  return depth;
}

constexpr int kMaxRuleDepth = 16;

}  // namespace

RuleParts SplitConditionStatement(std::string_view line) {
  RuleParts parts;
  std::string_view rest = line.substr(std::min<size_t>(4, line.size()));
  parts.not_equal = rest.find(" <> ") != std::string_view::npos;
  std::string_view op = parts.not_equal ? " <> " : " = ";
  parts.condition_component = CutAt(rest, ".");
  parts.condition_property = CutAt(rest, op);
  parts.condition_value = CutAt(rest, ")  THEN  ");
  parts.target_component = CutAt(rest, ".");
  parts.target_property = CutAt(rest, " := ");
  size_t end = rest.find(';');
  parts.target_value =
      std::string(end == std::string_view::npos ? std::string_view() : rest.substr(0, end));
  return parts;
}

std::string GetComponentPropertyText(ui::model::TForm& form, const std::string& component,
                                     const std::string& property) {
  ui::model::Component* found = FindOwned(form, component);
  if (!found || property.empty() || !found->HasProperty(property) || found->Class().IsOpen())
    return {};
  return found->Get(property);
}

void SetComponentPropertyText(ui::model::TForm& form, const std::string& component,
                              const std::string& property, const std::string& value) {
  ui::model::Component* found = FindOwned(form, component);
  if (!found || property.empty() || !found->HasProperty(property) || found->Class().IsOpen())
    return;
  found->Set(property, value);
}

std::string ResolveRuleValue(ui::model::TForm& form, const std::string& value) {
  size_t dot = value.find('.');
  if (dot == std::string::npos) return value;
  std::string component = value.substr(0, dot);
  if (!FindOwned(form, component)) return value;
  return GetComponentPropertyText(form, component, value.substr(dot + 1));
}

void ApplyDialogRules(ui::model::TForm& form, const std::vector<std::string>& rules) {
  if (RuleDepth() >= kMaxRuleDepth) return;
  ++RuleDepth();
  try {
    for (const std::string& line : rules) {
      RuleParts rule = SplitConditionStatement(line);
      std::string expected = ResolveRuleValue(form, rule.condition_value);
      std::string current =
          GetComponentPropertyText(form, rule.condition_component, rule.condition_property);
      if (rule.not_equal == (current == expected)) continue;
      SetComponentPropertyText(form, rule.target_component, rule.target_property,
                               ResolveRuleValue(form, rule.target_value));
    }
  } catch (...) {
    --RuleDepth();
    throw;
  }
  --RuleDepth();
}

std::vector<std::string> ReadRulesFile(const std::string& path) {
  return ui::model::SplitLines(ReadDialogFile(path));
}

}  // namespace dialogs
