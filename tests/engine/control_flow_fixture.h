#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/hosts/script_checker.h"
#include "engine/interpreter/command_table.h"
#include "engine/script_harness.h"

namespace control_flow_testing {

// Installs a handler for one command name for the life of the object, then puts the previous
// one back (the command table lives for the whole process).
class HandlerOverride {
 public:
  HandlerOverride(std::string_view name, engine::CommandHandler handler);
  ~HandlerOverride();

 private:
  std::string_view name_;
  engine::CommandHandler previous_;
};

// One script line: command and fields joined by TAB.
std::string Line(std::initializer_list<std::string> parts);

// "If", "Else If", "While" or "Until" with variable, operator code, value and NOT.
std::string Condition(const std::string& command, const std::string& variable,
                      const std::string& op, const std::string& value,
                      const std::string& notField = "FALSE");

// Appends a word to TRAIL (through "Set Variable"), so the test sees which lines ran in order.
std::string Log(const std::string& word);
std::string Set(const std::string& name, const std::string& value);

// Runs scripts whose lines log to TRAIL; a runaway loop ends the run after very many lines.
class ControlFlowTest : public ::testing::Test {
 protected:
  ControlFlowTest();

  // The harness of the current case; Fresh() starts the next case of a table.
  testing_support::ScriptHarness& H() { return *harness_; }
  void Fresh();

  // Runs TRAIL's definition followed by the lines without the check before the run (the cases
  // show what the runtime itself does with scripts the check would refuse); answers the exit
  // code.
  int RunScript(std::vector<std::string> lines);
  // The logged words, separated by single blanks.
  std::string Trail() const;

 private:
  std::optional<testing_support::ScriptHarness> harness_;
  size_t lines_ = 0;
};

}  // namespace control_flow_testing
