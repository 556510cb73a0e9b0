/*
 * Parses and applies a dialog's rules: each rules-file line is split into a condition on one
 * component property and an assignment to another, and ApplyDialogRules runs the lines over the
 * form's own components. Values written "C.P" are resolved to live property text before they are
 * compared or assigned. A function-local pass state turns calls made while rules are running into
 * a request for one more pass, so the outer call repeats its passes instead of recursing.
 */
#include "dialogs/dialog_rules.h"

#include "dialogs/dialog_file.h"
#include "engine/support/trace_log.h"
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
    // The min keeps the cut inside rest when rest is shorter than the separator.
    rest.remove_prefix(std::min(rest.size(), separator.size()));
    return {};
  }
  std::string part(rest.substr(0, at));
  rest.remove_prefix(at + separator.size());
  return part;
}

ui::model::Component* FindOwned(ui::model::TForm& form, const std::string& name) {
  // An empty name matches nothing, even a component whose Name is empty.
  if (name.empty()) return nullptr;
  for (const auto& component : form.Components())
    if (utils::SameText(component->Name(), name)) return component.get();
  return nullptr;
}

// Rules applied while a pass runs (a rule fired a handler that applies the rules) only ask the
// running application for another pass, so rules that fight each other cannot recurse.
struct RulePassState {
  bool running = false;
  bool again = false;
};
RulePassState& PassState() {
  static RulePassState state;
  return state;
}

constexpr int kMaxRulePasses = 16;

void ApplyRulesOnce(ui::model::TForm& form, const std::vector<std::string>& rules) {
  for (const std::string& line : rules) {
    RuleParts rule = SplitConditionStatement(line);
    std::string expected = ResolveRuleValue(form, rule.condition_value);
    std::string current =
        GetComponentPropertyText(form, rule.condition_component, rule.condition_property);
    // A rule holds when the match differs from not_equal: for " = " a match holds, for " <> " a
    // mismatch holds. A rule that does not hold is skipped and its target left alone.
    if (rule.not_equal == (current == expected)) continue;
    SetComponentPropertyText(form, rule.target_component, rule.target_property,
                             ResolveRuleValue(form, rule.target_value));
  }
}

}  // namespace

RuleParts SplitConditionStatement(std::string_view line) {
  RuleParts parts;
  // Traced: "IF (Check1.Checked = True)  THEN  Edit1.Enabled := False;" loses "IF (" and splits
  // into Check1, Checked, True, Edit1, Enabled and False; the text after ';' is dropped.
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
  // Only the text before the first dot names the component. "Version 2.1" looks for "Version 2",
  // finds none and stays literal. "Edit1.Text" answers Edit1's Text, or empty when Edit1 has no
  // such property.
  if (!FindOwned(form, component)) return value;
  return GetComponentPropertyText(form, component, value.substr(dot + 1));
}

int ApplyDialogRules(ui::model::TForm& form, const std::vector<std::string>& rules) {
  RulePassState& state = PassState();
  if (state.running) {
    state.again = true;
    return 0;
  }
  state.running = true;
  int passes = 0;
  try {
    do {
      state.again = false;
      ApplyRulesOnce(form, rules);
      ++passes;
    } while (state.again && passes < kMaxRulePasses);
  } catch (...) {
    state = RulePassState{};
    throw;
  }
  if (state.again)
    engine::WriteSetupLog("      Dialog rules of " + form.Name() + " still changing after " +
                          std::to_string(kMaxRulePasses) + " passes");
  state = RulePassState{};
  return passes;
}

std::vector<std::string> ReadRulesFile(const std::string& path) {
  return ui::model::SplitLines(ReadDialogFile(path));
}

}  // namespace dialogs
