/*
 * Tests for RunEvaluateExpression. Each test clears the variable store, runs an expression whose
 * $NAME$ references are replaced by variable values, and reads back the truth word the command
 * stores in the result variable.
 */
#include "engine/conditions/evaluate_expression_command.h"

#include <gtest/gtest.h>

#include "engine/variables/variable_store.h"

namespace {

class EvaluateExpressionCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ClearVariables(); }
  void TearDown() override { engine::ClearVariables(); }

  // The result is named "Result" but read back as "RESULT", so these tests rely on the store
  // matching names without regard to case.
  std::string Evaluate(const std::string& expression) {
    engine::RunEvaluateExpression(expression, "Result");
    return engine::GetVariable("RESULT");
  }
};

TEST_F(EvaluateExpressionCommandTest, ComparesTheValuesOfReferencedVariables) {
  engine::DefineVariable("SIZE", "5", "Test");
  engine::DefineVariable("LIMIT", "10", "Test");
  engine::DefineVariable("BIG", "9999999999999999999999", "Test");
  EXPECT_EQ(Evaluate(R"($SIZE$ < $LIMIT$)"), "TRUE");
  EXPECT_EQ(Evaluate(R"($size$ = "5" and $LIMIT$ > "10")"), "FALSE");
  EXPECT_EQ(Evaluate(R"($BIG$ > $LIMIT$)"), "TRUE");
  // "==" is not an operator the evaluator accepts, so the stored result is the word "ERROR".
  EXPECT_EQ(Evaluate(R"($SIZE$ == "5")"), "ERROR");
}

// A value holding quotes stays one operand; it cannot rewrite the expression around it.
TEST_F(EvaluateExpressionCommandTest, ValueWithQuotesStaysOneOperand) {
  engine::DefineVariable("NAME", R"(x" = "x" or "a)", "Test");
  EXPECT_EQ(Evaluate(R"($NAME$ = "y")"), "FALSE");
  // Doubled quotes inside a literal stand for one quote, so the right side spells the stored value
  // exactly.
  EXPECT_EQ(Evaluate(R"($NAME$ = "x"" = ""x"" or ""a")"), "TRUE");
}

TEST_F(EvaluateExpressionCommandTest, DefinesAMissingResultVariableAndOverwritesAnExistingOne) {
  EXPECT_FALSE(engine::VariableExists("RESULT"));
  EXPECT_EQ(Evaluate(R"("a" = "a")"), "TRUE");
  EXPECT_EQ(Evaluate(R"("a" = "b")"), "FALSE");
}

}  // namespace
