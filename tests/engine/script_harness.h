#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

// Runs a script through the real interpreter in this process. Lines are written as in a bundle
// source's script.txt (command TAB field 1 TAB field 2 ..., "//" in front for a commented-out
// line). The run gets a support folder and a temporary folder of its own and a trace log.
class ScriptHarness {
 public:
  ScriptHarness();
  ~ScriptHarness();

  ScriptHarness& Conf(const std::vector<std::string>& setupConfLines);
  ScriptHarness& IncludeLevels(const std::vector<std::string>& levels);  // one per script line
  ScriptHarness& Silent(bool silent = true);
  ScriptHarness& Assign(const std::string& name, const std::string& value);    // name=value
  ScriptHarness& Override(const std::string& name, const std::string& value);  // name:value

  // Runs the script and answers the exit code the engine left.
  int Run(const std::vector<std::string>& scriptLines);

  std::string Var(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Trace() const;
  const std::string& SupportFolder() const { return supportFolder_; }
  const std::string& TempFolder() const { return tempFolder_; }
  std::string Path(const std::string& name) const { return dir_ / name; }

 private:
  TempDir dir_;
  std::string supportFolder_, tempFolder_, traceFile_;
  std::vector<std::string> conf_, includeLevels_, assignments_, overrides_;
  bool silent_ = true;
};

}  // namespace testing_support
