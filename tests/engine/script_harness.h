#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system_folders.h"
#include "support/temp_dir.h"
#include "ui/headless_ui.h"

namespace testing_support {

// Runs a script through the real interpreter in this process. Lines are written as in a bundle
// source's script.txt (command TAB field 1 TAB field 2 ..., "//" in front for a commented-out
// line). The run gets a support folder and a temporary folder of its own and a trace log. While
// the harness lives, boxes go to a headless backend that records them instead of drawing them.
class ScriptHarness {
 public:
  ScriptHarness();
  ~ScriptHarness();
  ScriptHarness(const ScriptHarness&) = delete;
  ScriptHarness& operator=(const ScriptHarness&) = delete;

  ScriptHarness& Conf(const std::vector<std::string>& setupConfLines);
  ScriptHarness& IncludeLevels(const std::vector<std::string>& levels);  // one per script line
  ScriptHarness& Silent(bool silent = true);
  // The folder of the setup's data files (where "Install Files" takes its sources).
  ScriptHarness& DataFolder(const std::string& folder);
  // Runs without the check before the first line: for tests of how the interpreter itself
  // handles scripts that the check would refuse, or that use names only the command line sets.
  ScriptHarness& Unchecked(bool unchecked = true);
  ScriptHarness& Assign(const std::string& name, const std::string& value);    // name=value
  ScriptHarness& Override(const std::string& name, const std::string& value);  // name:value
  // Called before every script line with its 1-based number; false ends the run.
  ScriptHarness& OnLine(std::function<bool(size_t)> callback);

  // Runs the script and answers the exit code the engine left.
  int Run(const std::vector<std::string>& scriptLines);

  std::string Var(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::vector<std::string> Trace() const;
  const std::string& SupportFolder() const { return supportFolder_; }
  const std::string& TempFolder() const { return tempFolder_; }
  std::string Path(const std::string& name) const { return dir_ / name; }
  // The boxes the runs showed, in order.
  const std::vector<ui::MessageBoxRequest>& Boxes() const { return ui_->Shown(); }
  ui::HeadlessUi& Ui() { return *ui_; }  // the backend the run's boxes and screen come from

 private:
  TempDir dir_;
  std::string supportFolder_, tempFolder_, traceFile_, dataFolder_;
  std::vector<std::string> conf_, includeLevels_, assignments_, overrides_;
  bool silent_ = true;
  bool unchecked_ = false;
  std::function<bool(size_t)> lineCallback_;
  ui::HeadlessUi* ui_ = nullptr;  // owned by the service slot while the harness lives
  std::unique_ptr<ui::UiServices> previousUi_;
  // The system's folders inside dir_, unless the test installed folders of its own first, so
  // the engine cache and whatever a run prepares there stay in the test's folder.
  std::unique_ptr<platform::ScopedSystemFolders> folders_;
};

}  // namespace testing_support
