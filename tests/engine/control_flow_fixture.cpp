#include "engine/control_flow_fixture.h"

namespace control_flow_testing {
namespace {

// Far more lines than any case runs; a control flow that loops for ever stops here.
constexpr size_t kRunawayLines = 2'000'000;

}  // namespace

HandlerOverride::HandlerOverride(std::string_view name, engine::CommandHandler handler)
    : name_(name) {
  auto& table = engine::CommandTable::Instance();
  previous_ = table.Find(name)->handler;
  table.Set(name, std::move(handler));
}

HandlerOverride::~HandlerOverride() { engine::CommandTable::Instance().Set(name_, previous_); }

std::string Line(std::initializer_list<std::string> parts) {
  std::string line;
  for (const auto& part : parts) line += (line.empty() ? "" : "\t") + part;
  return line;
}

std::string Condition(const std::string& command, const std::string& variable,
                      const std::string& op, const std::string& value,
                      const std::string& notField) {
  return Line({command, variable, op, value, notField});
}

std::string Log(const std::string& word) { return Set("TRAIL", "$TRAIL$ " + word); }

std::string Set(const std::string& name, const std::string& value) {
  return Line({"Set Variable", name, value});
}

ControlFlowTest::ControlFlowTest() { Fresh(); }

void ControlFlowTest::Fresh() {
  harness_.reset();
  harness_.emplace();
  harness_->OnLine([this](size_t) { return ++lines_ <= kRunawayLines; });
  lines_ = 0;
}

int ControlFlowTest::RunScript(std::vector<std::string> lines) {
  lines.insert(lines.begin(), Set("TRAIL", ""));
  // The cases also cover what the check before the run refuses (a GoTo into a block, names only
  // the command line sets): the interpreter must still behave.
  return H().Unchecked().Run(lines);
}

std::string ControlFlowTest::Trail() const {
  std::string trail = harness_->Var("TRAIL");
  return trail.empty() ? trail : trail.substr(1);
}

}  // namespace control_flow_testing
