/*
 * Sets up a private, resettable environment for running one interpreter script per Run inside a
 * test process. The constructor makes a temporary tree of support and temp folders, puts the
 * system folders there when the Linux folder backend is current, and swaps in a headless UI. The
 * builder methods only record settings. Run turns those settings and the script lines into a setup
 * database, loads it into the engine globals and runs it, and Var, Exists and Trace then read what
 * the run left. Engine state is reset before each run and again in the destructor, which also puts
 * back the previous UI services, so tests never see each other's variables, globals or trace.
 */
#include "engine/script_harness.h"

#include <filesystem>
#include <optional>
#include <sstream>

#include "bundle-builder/database_builder.h"
#include "bundle-builder/script_source.h"
#include "bundle-builder/setup_conf.h"
#include "engine/engine_globals.h"
#include "engine/features/feature_lists.h"
#include "engine/hosts/script_checker.h"
#include "engine/run_script.h"
#include "engine/support/trace_log.h"
#include "engine/variables/variable_store.h"
#include "platform/fake_system_folders.h"
#include "platform/linux_system_folders.h"
#include "utils/runtime_messages.h"
#include "utils/text_case.h"

namespace testing_support {
namespace {

// Every standard folder of every domain, as a folder below root.
std::unique_ptr<platform::SystemFolders> FoldersBelow(const std::string& root) {
  // Each domain and kind gets its own subtree, named from their numeric values as root + "domain"
  // + D + "/kind" + K, so no two folders collide; the inner loop covers every integer from
  // kApplicationsFolder to kPicturesFolder inclusive.
  auto folders = std::make_unique<platform::FakeSystemFolders>();
  folders->SetHomeFolder(root + "home");
  folders->SetAllUsersConfigFolder(root + "etc");
  for (unsigned domain : {platform::kUserDomain, platform::kLocalDomain, platform::kSystemDomain})
    for (int kind = platform::kApplicationsFolder; kind <= platform::kPicturesFolder; ++kind)
      folders->SetFolder(kind, domain,
                         root + "domain" + std::to_string(domain) + "/kind" + std::to_string(kind));
  return folders;
}

}  // namespace

ScriptHarness::ScriptHarness() {
  // The trailing slash stays in the stored strings, so the engine receives folder paths that end
  // in a separator.
  supportFolder_ = dir_ / "support/";
  tempFolder_ = dir_ / "tmp/";
  traceFile_ = dir_ / "trace.log";
  std::filesystem::create_directories(supportFolder_);
  std::filesystem::create_directories(tempFolder_);
  // The raw pointer is taken before the move so that Boxes and Ui can still reach the backend
  // after InstallServices takes ownership; the services it replaces are kept for the destructor.
  auto ui = std::make_unique<ui::HeadlessUi>();
  ui_ = ui.get();
  previousUi_ = ui::InstallServices(std::move(ui));
  // Fake folders are installed only when the current folders are the Linux backend, which leaves
  // in place any folders a test installed before constructing the harness.
  if (dynamic_cast<const platform::LinuxSystemFolders*>(&platform::CurrentSystemFolders()))
    folders_ = std::make_unique<platform::ScopedSystemFolders>(FoldersBelow(dir_ / "system/"));
}

ScriptHarness::~ScriptHarness() {
  // Clears what the last Run left in engine-wide state so the next test starts from nothing; the
  // previous UI is put back only after that state is gone.
  engine::ClearVariables();
  engine::ResetGlobals();
  engine::ResetTraceLog();
  engine::SetExitCode(0);
  utils::ResetMessageTable();  // a run that switched languages loaded other runtime messages
  ui::InstallServices(std::move(previousUi_));
}

ScriptHarness& ScriptHarness::Conf(const std::vector<std::string>& lines) {
  conf_ = lines;
  return *this;
}

ScriptHarness& ScriptHarness::IncludeLevels(const std::vector<std::string>& levels) {
  includeLevels_ = levels;
  return *this;
}

ScriptHarness& ScriptHarness::Silent(bool silent) {
  silent_ = silent;
  return *this;
}

ScriptHarness& ScriptHarness::Assign(const std::string& name, const std::string& value) {
  // Names are stored upper-cased, each followed by its value in one flat list, so Assign("path",
  // "x") adds "PATH", "x"; a repeated name is kept again, in call order.
  assignments_.push_back(utils::UpperCase(name));
  assignments_.push_back(value);
  return *this;
}

ScriptHarness& ScriptHarness::Override(const std::string& name, const std::string& value) {
  // Uses the same flat name-then-value pairing as Assign, but in a separate list that the engine
  // receives as overrides.
  overrides_.push_back(utils::UpperCase(name));
  overrides_.push_back(value);
  return *this;
}

ScriptHarness& ScriptHarness::DataFolder(const std::string& folder) {
  dataFolder_ = folder;
  return *this;
}

ScriptHarness& ScriptHarness::Unchecked(bool unchecked) {
  unchecked_ = unchecked;
  return *this;
}

ScriptHarness& ScriptHarness::OnLine(std::function<bool(size_t)> callback) {
  lineCallback_ = std::move(callback);
  return *this;
}

namespace {

// Stands in for the compile check when Unchecked is set: it ignores the script and returns -1 with
// the same message for every input.
class AcceptEveryScript : public engine::ScriptChecker {
 public:
  std::int32_t CompileScript(const engine::ScriptLists& /*script*/,
                             const engine::ParameterLists& /*parameters*/,
                             const engine::PreparedLines& /*prepared*/,
                             std::string& message) override {
    message = "Script compiled successfully";
    return -1;
  }
};

}  // namespace

// The conf text starts with a fixed name and title, then the test's lines in order; a
// revision_code line is appended only when no test line starts with that key, so
// Conf({"revision_code = {A}"}) keeps {A} and skips the default {HARNESS}.
int ScriptHarness::Run(const std::vector<std::string>& scriptLines) {
  std::string confText = "name = Harness\ntitle = Harness Setup\n";
  bool revisionGiven = false;
  for (const auto& line : conf_) {
    confText += line + "\n";
    revisionGiven = revisionGiven || line.starts_with("revision_code");
  }
  if (!revisionGiven) confText += "revision_code = {HARNESS}\n";
  std::string scriptText;
  for (const auto& line : scriptLines) scriptText += line + "\n";
  auto config = bundle::ParseSetupConfig(confText, "setup.conf", "20261214");
  auto source = bundle::ParseScriptSource(scriptText, "script.txt");
  auto file = bundle::BuildSetupDatabase(source, config, "script.txt", "setup.conf");
  // An empty list keeps the levels the builder produced; otherwise the test's list replaces them
  // whole.
  if (!includeLevels_.empty()) file.data.includeLevels = includeLevels_;

  // Resets come before any global is filled in, so whatever an earlier Run or test left is gone
  // and the values below are what this run sees.
  engine::ResetGlobals();
  engine::ClearVariables();
  engine::ResetTraceLog();
  engine::SetExitCode(0);
  auto& g = engine::Globals();
  g.supportFolder = supportFolder_;
  g.engineTempDir = tempFolder_;
  g.silentMode = silent_;
  g.dataFolder = dataFolder_;
  g.commandLineAssignments = assignments_;
  g.commandLineOverrides = overrides_;
  // The title is read here because file.data is moved into the globals on the next line.
  g.originalTitle = file.data.productTitle;
  g.database = std::move(file.data);
  engine::Features().SetSizeTable(g.database.componentSizes);
  engine::SetLogFileName(traceFile_);

  engine::ParameterLists parameters;
  // The script's parameters move out of the database into the single parameter store the run uses,
  // leaving g.database.scriptParameters moved-from.
  parameters.emplace_back(std::move(g.database.scriptParameters));
  AcceptEveryScript acceptAll;
  std::optional<engine::ScopedScriptChecker> checker;  // else the one the test installed, if any
  // The scoped checker lives only until Run returns, and acceptAll, declared before it, outlives
  // it.
  if (unchecked_) checker.emplace(acceptAll);
  engine::RunScript(g.database.script, parameters, lineCallback_, dir_ / "Harness.msi", false);
  return engine::ExitCode();
}

std::string ScriptHarness::Var(const std::string& name) const { return engine::GetVariable(name); }

bool ScriptHarness::Exists(const std::string& name) const { return engine::VariableExists(name); }

// Returns an empty list when no run wrote the trace file; otherwise it gives one entry per line of
// the file, without line ends.
std::vector<std::string> ScriptHarness::Trace() const {
  std::vector<std::string> lines;
  if (!std::filesystem::exists(traceFile_)) return lines;
  std::istringstream in(ReadTextFile(traceFile_));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testing_support
