#pragma once

#include <cstddef>
#include <string>

// The scripts the benchmark runs, in the bundle builder's script.txt form. Each one leaves a
// variable whose value proves that it ran through (see BenchScript::check*).
namespace bench {

struct BenchScript {
  std::string text;
  std::string checkName;   // after the run this variable ...
  std::string checkValue;  // ... holds this value
};

// "Mathematics" and "Set Variable" in turn: `lines` lines, COUNTER ends at lines / 2.
BenchScript StraightScript(size_t lines);

// A While loop of `iterations` passes whose body runs If, Mathematics, Parse String and a
// three-item For Each.
BenchScript LoopScript(size_t iterations);

// `count` distinct variables, one "Set Variable" each.
BenchScript VariablesScript(size_t count);

// A While loop of `iterations` passes whose body is ten copies of one script line (body).
BenchScript LineKindScript(const std::string& body, size_t iterations);
// Script lines whose own cost LineKindScript measures: a title and the line, one per kind.
struct LineKind {
  const char* title;
  const char* line;
};
extern const LineKind kLineKinds[6];

// `count` labels, each reached by a "GoTo Label" from the line before it.
BenchScript LabelsScript(size_t count);

// One "For Each" over a list of `items` items with a one-line body.
BenchScript ForEachScript(size_t items);

// Every kind of block, label and rule the script check walks, repeated in groups of 12 lines.
std::string CheckerScript(size_t lines);

}  // namespace bench
