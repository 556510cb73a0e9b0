/*
 * Generates benchmark scripts as tab-separated command lines and pairs each with a variable and
 * the value it must hold after a full run. Each expected value is worked out from the size
 * arguments, so a run that skips or repeats lines fails its check. CheckerScript returns only
 * text, because the check is timed without running the script.
 */
#include "bench_scripts.h"

namespace bench {

BenchScript StraightScript(size_t lines) {
  std::string text = "Set Variable\tCOUNTER\t0\n";
  for (size_t i = 1; i < lines; ++i)
    text += i % 2 == 1 ? "Mathematics\t$COUNTER$\t1\t0\tCOUNTER\n"
                       : "Set Variable\tTEXT\titem $COUNTER$ of the list\n";
  return {text, "COUNTER", std::to_string(lines / 2)};
}

BenchScript LoopScript(size_t iterations) {
  std::string text =
      "Set Variable\tI\t0\n"
      "Set Variable\tHITS\t0\n"
      "Set Variable\tSUM\t0\n"
      "Set Variable\tLAST\t";
  text += std::to_string(iterations - 1);
  text +=
      "\n"
      "While\tI\t2\t$LAST$\tTRUE\n"
      "Mathematics\t$I$\t1\t0\tI\n"
      "Parse String\tkey=value $I$\t=\tLEFT\tRIGHT\t0\tFALSE\tFALSE\n"
      "If\tLEFT\t0\tkey\tFALSE\n"
      "Mathematics\t$HITS$\t1\t0\tHITS\n"
      "Else\n"
      "Set Variable\tMISSED\t$I$\n"
      "End\n"
      "For Each\tITEM\t,\ta,b,c\n"
      "Mathematics\t$SUM$\t1\t0\tSUM\n"
      "Next\n"
      "Wend\n"
      "Mathematics\t$HITS$\t$SUM$\t0\tCHECK\n";
  // CHECK is HITS plus SUM, so the expected iterations * 4 means each pass adds 1 to HITS and 3 to
  // SUM through the three-item For Each.
  return {text, "CHECK", std::to_string(iterations * 4)};
}

const LineKind kLineKinds[6] = {
    {"Set Variable with a placeholder", "Set Variable\tTEXT\titem $I$ of the list"},
    {"Set Variable, plain text", "Set Variable\tTEXT\tplain text"},
    {"Mathematics", "Mathematics\t$SUM$\t1\t0\tSUM"},
    {"Parse String", "Parse String\tkey=value $I$\t=\tLEFT\tRIGHT\t0\tFALSE\tFALSE"},
    {"If and End", "If\tI\t0\tkey\tFALSE\nEnd"},
    {"Comment", "Comment\tnothing to do"},
};

BenchScript LineKindScript(const std::string& body, size_t iterations) {
  std::string text = "Set Variable\tI\t0\nSet Variable\tSUM\t0\nSet Variable\tLAST\t";
  text += std::to_string(iterations - 1);
  text += "\nWhile\tI\t2\t$LAST$\tTRUE\nMathematics\t$I$\t1\t0\tI\n";
  for (int copy = 0; copy < 10; ++copy) text += body + "\n";
  text += "Wend\nSet Variable\tCHECK\t$I$\n";
  return {text, "CHECK", std::to_string(iterations)};
}

BenchScript VariablesScript(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    text += "Set Variable\tV" + number + "\t" + number + "\n";
  }
  const std::string last = std::to_string(count - 1);
  // CHECK reads the last variable back through its placeholder; count = 3 sets V0..V2 and expects
  // "2".
  text += "Set Variable\tCHECK\t$V" + last + "$\n";
  return {text, "CHECK", last};
}

BenchScript LabelsScript(size_t count) {
  std::string text = "Set Variable\tCHECK\t0\n";
  for (size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    text += "GoTo Label\tL";
    text += number;
    text += "\nSet Variable\tCHECK\tskipped\nLabel\tL";
    text += number;
    text += '\n';
  }
  // Adding count to CHECK gives count only while CHECK is still 0, that is, only when every GoTo
  // jumped over its "skipped" line.
  text += "Mathematics\t$CHECK$\t" + std::to_string(count) + "\t0\tCHECK\n";
  return {text, "CHECK", std::to_string(count)};
}

BenchScript ForEachScript(size_t items) {
  std::string list;
  // The reservation assumes about 8 characters per item, comma included.
  list.reserve(items * 8);
  for (size_t i = 0; i < items; ++i) {
    if (i > 0) list += ',';
    list += std::to_string(i);
  }
  std::string text = "Set Variable\tCHECK\t0\nFor Each\tITEM\t,\t" + list +
                     "\nMathematics\t$CHECK$\t1\t0\tCHECK\nNext\n";
  return {text, "CHECK", std::to_string(items)};
}

std::string CheckerScript(size_t lines) {
  std::string text;
  // One 12-line group starts for each 12 requested lines, rounding up; lines = 13 makes groups 0
  // and 1, 24 lines in all.
  for (size_t group = 0; group * 12 < lines; ++group) {
    const std::string n = std::to_string(group);
    text += "Set Variable\tV\t" + n + "\n";
    text += "If\tV\t0\t$V$\n";
    text += "Mathematics\t$V$\t1\t0\tV\n";
    text += "End\n";
    text += "While\tV\t2\t5\n";
    text += "Break\n";
    text += "Wend\n";
    text += "For Each\tI\t,\ta,b\n";
    text += "Convert Case\tI\t0\n";
    text += "Next\n";
    text += "Label\tL" + n + "\n";
    text += "GoTo Label\tL" + n + "\n";
  }
  return text;
}

}  // namespace bench
