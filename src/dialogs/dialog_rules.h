#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui::model {
class TForm;
}

namespace dialogs {

// One line of a rules file: "IF (C.P <> V)  THEN  C2.P2 := V2;" (or " = ").
struct RuleParts {
  bool not_equal = false;
  std::string condition_component, condition_property, condition_value;
  std::string target_component, target_property, target_value;
};

// Splits a rule line exactly as the rules file format has it: four leading characters skipped,
// parts cut at the first separator each, nothing trimmed; a missing separator leaves that part
// empty and cuts as many characters as the separator is long.
RuleParts SplitConditionStatement(std::string_view line);

// The current text of property `property` of the component named `component` (the form's own
// components only, names ignoring case); empty when there is no such component or property.
std::string GetComponentPropertyText(ui::model::TForm& form, const std::string& component,
                                     const std::string& property);
// Sets it from text; nothing when there is no such component or property. A text the property
// does not take raises the conversion error.
void SetComponentPropertyText(ui::model::TForm& form, const std::string& component,
                              const std::string& property, const std::string& value);
// A value "C.P" whose C names a component of the form stands for that property's current text;
// any other value (also "Version 2.1") is literal.
std::string ResolveRuleValue(ui::model::TForm& form, const std::string& value);

// Applies every rule in order: a rule that holds sets its target. A call made while the rules
// run (through a handler a rule fired) only asks for another pass; passes repeat until one
// fires nothing or 16 ran (traced). Answers the passes run (0 for such a nested call).
int ApplyDialogRules(ui::model::TForm& form, const std::vector<std::string>& rules);

// The rules file's lines (LF, CR LF or CR).
std::vector<std::string> ReadRulesFile(const std::string& path);

}  // namespace dialogs
