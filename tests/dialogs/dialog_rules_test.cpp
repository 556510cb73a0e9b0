/*
 * Checks how a rule line of the form IF (Component.Property op Value) THEN Target.Property :=
 * Value; is cut into its parts, and how a loaded form applies its rules. The split cases cover
 * text after the semicolon being dropped, values holding spaces or '=' or nothing at all, and
 * short lines giving empty parts. The form cases show rules running in file order, a value naming
 * a real component property being read from it, and two rules that flip the same checkbox coming
 * to an end instead of recursing.
 */
#include "dialogs/dialog_rules.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

TEST(DialogRules, SplitsRuleLinesExactly) {
  struct Case {
    const char* line;
    dialogs::RuleParts parts;
  } cases[] = {
      {"IF (Check.Checked = True)  THEN  Next.Enabled := False;",
       {false, "Check", "Checked", "True", "Next", "Enabled", "False"}},
      {"IF (Edit1.Text <> )  THEN  Label1.Font.Color := clRed; trailing",
       {true, "Edit1", "Text", "", "Label1", "Font.Color", "clRed"}},
      {"IF (Ver.Caption = Version 2.1)  THEN  L.Caption := A = B;",
       {false, "Ver", "Caption", "Version 2.1", "L", "Caption", "A = B"}},
      // Neither operator: read as an equality rule; missing separators cut their own length.
      {"IF (A.B)  THEN  C.D := E;", {false, "A", "", "", "", "", "E"}},
      {"IF", {false, "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    dialogs::RuleParts parts = dialogs::SplitConditionStatement(c.line);
    EXPECT_EQ(parts.not_equal, c.parts.not_equal) << c.line;
    EXPECT_EQ(parts.condition_component, c.parts.condition_component) << c.line;
    EXPECT_EQ(parts.condition_property, c.parts.condition_property) << c.line;
    EXPECT_EQ(parts.condition_value, c.parts.condition_value) << c.line;
    EXPECT_EQ(parts.target_component, c.parts.target_component) << c.line;
    EXPECT_EQ(parts.target_property, c.parts.target_property) << c.line;
    EXPECT_EQ(parts.target_value, c.parts.target_value) << c.line;
  }
}

using DialogRulesOnForm = DialogTest;

TEST_F(DialogRulesOnForm, RulesApplyInOrderAndReferenceOnlyRealComponents) {
  auto& form = Load("0", "rules",
                    "  object Check: TCheckBox\n  end\n"
                    "  object Next: TButton\n    Caption = 'Next'\n  end\n"
                    "  object Ver: TLabel\n    Caption = 'x'\n  end\n"
                    "  object Copy: TLabel\n    Caption = 'y'\n  end\n",
                    "IF (Check.Checked = False)  THEN  Next.Enabled := False;\n"
                    "IF (Check.Checked = True)  THEN  Next.Enabled := True;\n"
                    "IF (Next.Enabled = True)  THEN  Ver.Caption := Version 2.1;\n"
                    "IF (Ver.Caption <> Check.Checked)  THEN  Copy.Caption := Next.Caption;\n"
                    "IF (Nothing.Here = )  THEN  Copy.Tag := 7;\n");
  // Check starts unchecked, so the first rule disables Next and the second does not fire. The
  // third then finds Next disabled and leaves Ver at 'x'. In the fourth, 'x' differs from the
  // compared value however it is read, so Copy takes Next's caption.
  form.ApplyDialogRules();
  EXPECT_EQ(Control(form, "Next").Get("Enabled"), "False");
  EXPECT_EQ(Control(form, "Ver").Get("Caption"), "x");
  EXPECT_EQ(Control(form, "Copy").Get("Caption"), "Next");  // "Next.Caption" is a reference
  EXPECT_EQ(Control(form, "Copy").Get("Tag"), "7");         // an unknown component reads as empty
  Control(form, "Check").SetBool("Checked", true);
  form.ApplyDialogRules();
  EXPECT_EQ(Control(form, "Next").Get("Enabled"), "True");
  // "Version" names no component, so "Version 2.1" stays literal text.
  EXPECT_EQ(Control(form, "Ver").Get("Caption"), "Version 2.1");
}

// Two rules that undo each other through the controls' own handlers settle instead of
// recursing until the stack runs out.
TEST_F(DialogRulesOnForm, RulesThatFightEachOtherStop) {
  auto& form = Load("0", "fight", "  object A: TCheckBox\n    OnClick = CheckBox1Click\n  end\n",
                    "IF (A.Checked = True)  THEN  A.Checked := False;\n"
                    "IF (A.Checked = False)  THEN  A.Checked := True;\n");
  // Checking A first makes the first rule true, so the pair keep undoing each other through A's
  // OnClick handler; reaching SUCCEED only shows that the run ended.
  Control(form, "A").SetBool("Checked", true);
  form.ApplyDialogRules();
  SUCCEED();
}

}  // namespace
}  // namespace dialogs_test
