/*
 * Builds and runs setup bundles for end-to-end tests, each kept inside its own temporary folder.
 * The constructor lays out the source, output, temporary, log, home and machine folders and writes
 * setup.conf and script.txt. Build must come next, running the bundle builder on that source, and
 * RewriteBuiltDatabase may follow it. Start, StartAsNobody and StartProgram all end in one child
 * start: the run's variables are set through Environment, the wait lasts at most a minute, and the
 * exit code comes from the wait status. Launch starts without waiting, TraceLines and
 * TempFolderEntries read what a run left, and the free helpers compose scripts, grid payloads and
 * the expected trace.
 */
#include "e2e/setup_bundle.h"

#include <pwd.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "support/scoped_env.h"
#include "utils/process_runner.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

// The value of a "key = value" line of setup.conf into code; answers whether the line sets key.
bool TakeCode(const std::string& line, const std::string& key, std::string& code) {
  // The key must begin the line with nothing before it. The value is what follows the first '='
  // and its spaces, so "product_code =  {P}" yields "{P}" with any trailing spaces kept. A line
  // with an empty value still counts as setting the key.
  if (!line.starts_with(key)) return false;
  const size_t equals = line.find('=');
  const size_t value = line.find_first_not_of(' ', equals + 1);
  code = value == std::string::npos ? std::string() : line.substr(value);
  return true;
}

}  // namespace

SetupBundle::SetupBundle(const std::vector<std::string>& script,
                         const std::vector<std::string>& conf) {
  src_ = root_ / "source";
  out_ = root_ / "out";
  tmp_ = root_ / "tmp";
  fs::create_directories(out_);
  fs::create_directories(tmp_);
  // The trace log lives in a sibling of the temporary folder, so TempFolderEntries never lists it.
  fs::create_directories(tmp_ + "-logs");
  fs::create_directories(HomeFolder());
  fs::create_directories(MachineRoot());
  // The temporary folder's unique name makes the codes unique too.
  const std::string unique = fs::path(Root()).filename().string();
  // A root folder named "abc" gives "{PRODUCT-abc}" and "{REV-abc}".
  productCode_ = "{PRODUCT-" + unique + "}";
  revisionCode_ = "{REV-" + unique + "}";
  std::string confText = "name = Test Setup\ntitle = Test Setup\n";
  bool ownProduct = false, ownRevision = false;
  for (const auto& line : conf) {
    confText += line + "\n";
    // Once a line has set a code, the || skips TakeCode, so the first matching conf line wins;
    // every conf line is still copied into setup.conf as given.
    ownProduct = ownProduct || TakeCode(line, "product_code", productCode_);
    ownRevision = ownRevision || TakeCode(line, "revision_code", revisionCode_);
  }
  // A default code is appended only when conf gave none, so ProductCode() and RevisionCode() match
  // what setup.conf holds.
  if (!ownProduct) confText += "product_code = " + productCode_ + "\n";
  if (!ownRevision) confText += "revision_code = " + revisionCode_ + "\n";
  testing_support::WriteTextFile(src_ + "/setup.conf", confText);
  std::string scriptText;
  for (const auto& line : script) scriptText += line + "\n";
  testing_support::WriteTextFile(src_ + "/script.txt", scriptText);
}

void SetupBundle::Build(const std::vector<std::string>& extraOptions) {
  utils::ChildCommand child;
  child.executable = ZELT_BUNDLE_BUILDER_EXE;
  child.arguments = {src_, out_, "--stub", ZELT_TEST_STUB_EXE};
  child.arguments.insert(child.arguments.end(), extraOptions.begin(), extraOptions.end());
  child.output = utils::ChildOutput::Capture;
  auto result = utils::RunChild(child);
  // Any non-zero raw status, including an end by a signal, throws with the builder's captured
  // output.
  if (result.rawStatus != 0) throw std::runtime_error("bundle builder failed: " + result.output);
}

namespace {

void RunArchiver(const std::string& folder, const std::vector<std::string>& arguments) {
  utils::ChildCommand child;
  child.executable = "/usr/bin/7zz";
  child.arguments = arguments;
  child.workingFolder = folder;
  child.output = utils::ChildOutput::Capture;
  const utils::ChildResult result = utils::RunChild(child);
  if (result.rawStatus != 0) throw std::runtime_error("7zz failed: " + result.output);
}

}  // namespace

void SetupBundle::RewriteBuiltDatabase(const std::string& from, const std::string& to) const {
  const std::string res = LibraryFolder() + "zeltstub.res";
  const std::string unpacked = Root() + "/database";
  // Unpacks the payload into Root()/database, edits the database there as plain bytes, then packs
  // it again; a `from` that is not found throws before the archive is touched.
  RunArchiver(Root(), {"x", "-o" + unpacked, res});
  const std::string database = unpacked + "/Test Setup.msi";
  std::string text = testing_support::ReadTextFile(database);
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("not in the database: " + from);
  testing_support::WriteTextFile(database, text.replace(at, from.size(), to));
  // The old archive is removed first because 7zz "a" adds to an existing archive instead of
  // replacing it; packing from inside the unpacked folder stores the bare file name.
  std::filesystem::remove(res);
  RunArchiver(unpacked, {"a", "-t7z", "-m0=lzma", res, "Test Setup.msi"});
  std::filesystem::remove_all(unpacked);
}

std::string SetupBundle::RootsOwnHome() const {
  const passwd* root = ::getpwuid(0);
  // Root's home comes from getpwuid(0); a missing entry or an empty home falls back to "/root",
  // which gives Root() + "/machine/root".
  return MachineRoot() + (root && root->pw_dir && *root->pw_dir ? root->pw_dir : "/root");
}

SetupBundle::Run SetupBundle::Start(const std::vector<std::string>& args, bool noLog) const {
  return StartProgram(Executable(), args, noLog);
}

SetupBundle::Environment::Environment(const SetupBundle& bundle) {
  const std::string home = bundle.HomeFolder();
  // An empty optional is passed for WAYLAND_DISPLAY always, and for DISPLAY and QT_QPA_PLATFORM
  // unless SetDisplay or SetQtPlatform gave a value.
  const std::pair<const char*, std::optional<std::string>> values[] = {
      {"TMPDIR", bundle.tmp_},
      {"HOME", home},
      {"XDG_CONFIG_HOME", home + "/.config"},
      {"XDG_DATA_HOME", home + "/.local/share"},
      {"XDG_CACHE_HOME", home + "/.cache"},
      {"ZELT_TEST_MACHINE_ROOT", bundle.MachineRoot()},
      // No display unless the test set one.
      {"DISPLAY", bundle.display_},
      {"WAYLAND_DISPLAY", std::nullopt},
      {"QT_QPA_PLATFORM", bundle.qtPlatform_},
  };
  // Each variable's ScopedEnv stays in variables_ until the Environment ends.
  for (const auto& [name, value] : values)
    variables_.push_back(std::make_unique<testing_support::ScopedEnv>(name, value));
}

// Restored in the reverse order of setting.
SetupBundle::Environment::~Environment() {
  while (!variables_.empty()) variables_.pop_back();
}

SetupBundle::Run SetupBundle::StartProgram(const std::string& program,
                                           const std::vector<std::string>& args, bool noLog) const {
  utils::ChildCommand child;
  child.executable = program;
  if (!noLog) child.arguments.push_back("/l=" + TracePath());
  child.arguments.insert(child.arguments.end(), args.begin(), args.end());
  child.output = utils::ChildOutput::Capture;
  child.workingFolder = workingFolder_;
  std::optional<utils::ChildHandle> handle;
  {
    Environment environment(*this);
    handle.emplace(child);
  }
  Run run;
  // A run still going after 60 seconds gets two seconds to end on Terminate, then reports
  // kTimedOut with a note after its output.
  std::optional<int> status = handle->Wait(std::chrono::seconds(60));
  if (!status) {
    handle->Terminate(std::chrono::seconds(2));
    run.output = handle->TakeOutput() + "\n[the test stopped the run after a minute]";
    run.exitCode = kTimedOut;
    return run;
  }
  run.output = handle->TakeOutput();
  // An end by a signal, such as the SIGKILL of the kill tests, gives -1.
  run.exitCode = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  return run;
}

std::unique_ptr<utils::ChildHandle> SetupBundle::Launch(
    const std::vector<std::string>& args) const {
  utils::ChildCommand child;
  // Unlike StartProgram, this always logs, neither captures output nor sets the working folder,
  // and does not wait. The Environment is destroyed only after the returned handle is built, so
  // the child still starts with the run's variables.
  child.executable = Executable();
  child.arguments.push_back("/l=" + TracePath());
  child.arguments.insert(child.arguments.end(), args.begin(), args.end());
  Environment environment(*this);
  return std::make_unique<utils::ChildHandle>(child);
}

SetupBundle::Run SetupBundle::StartAsNobody(const std::vector<std::string>& args, bool noLog,
                                            const std::string& program) const {
  // Every directory below the test root is opened to all users so that nobody can reach the
  // bundle, temporary and home folders. The machine root is skipped, and disable_recursion_pending
  // keeps the walk out of it. Regular files keep their modes.
  for (auto it = fs::recursive_directory_iterator(root_.Path()); it != fs::end(it); ++it) {
    if (it->path() == MachineRoot()) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) fs::permissions(it->path(), fs::perms::all);
  }
  fs::permissions(root_.Path(), fs::perms::all);
  // setpriv takes the program after its own options, so "/l=" is placed here behind the program
  // and StartProgram is told noLog; otherwise StartProgram would put the log option in front,
  // where setpriv would read it as its own.
  std::vector<std::string> all = {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                  program.empty() ? Executable() : program};
  if (!noLog) all.push_back("/l=" + TracePath());
  all.insert(all.end(), args.begin(), args.end());
  return StartProgram("/usr/bin/setpriv", all, true);
}

std::vector<std::string> SetupBundle::TraceLines() const {
  std::vector<std::string> lines;
  // With no trace file, as after a noLog run, the result is an empty list rather than an error.
  if (!fs::exists(TracePath())) return lines;
  std::istringstream in(testing_support::ReadTextFile(TracePath()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> SetupBundle::TempFolderEntries() const {
  std::vector<std::string> names;
  // Only the top level is listed, in whatever order the directory iterator gives.
  for (const auto& entry : fs::directory_iterator(tmp_))
    names.push_back(entry.path().filename().string());
  return names;
}

const char* const kInstallFilesLine =
    "Install Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\tFALSE\tFALSE";

std::vector<std::string> InstallOrUninstallScript(const std::vector<std::string>& installLines,
                                                  const std::string& outText) {
  // The UNINSTALL branch applies the removal; the Else branch holds the install lines, followed by
  // the installing Apply Changes.
  std::vector<std::string> script = {
      "Set Variable\tTARGETDIR\t$TARGET$",
      "If\tUNINSTALL\t5\t\tFALSE",  // defined: given on the command line
      "Apply Changes\t\tRESULT\tFALSE\tTRUE",
      "Else",
  };
  script.insert(script.end(), installLines.begin(), installLines.end());
  // The Write to Text File after End runs on both branches, so $RESULT$ in outText holds the
  // answer of whichever Apply Changes ran.
  script.insert(script.end(), {"Apply Changes\t\tRESULT\tTRUE\tFALSE", "End",
                               "Write to Text File\t$OUT$\t" + outText + "\tFALSE"});
  return script;
}

std::string GridFileName(int folder, int file) {
  // GridFileName(2, 3) gives "d2/f3.txt".
  return "d" + std::to_string(folder) + "/f" + std::to_string(file) + ".txt";
}

std::vector<std::string> GridInstallConf(int folders, int filesPerFolder) {
  std::vector<std::string> conf;
  for (int d = 0; d < folders; ++d)
    for (int f = 0; f < filesPerFolder; ++f)
      conf.push_back("install_files.1 = " + GridFileName(d, f) + " | d" + std::to_string(d));
  return conf;
}

void WriteGridSources(const SetupBundle& bundle, int folders, int filesPerFolder, size_t baseSize) {
  for (int d = 0; d < folders; ++d) {
    fs::create_directories(bundle.SourceFolder() + "/data/d" + std::to_string(d));
    for (int f = 0; f < filesPerFolder; ++f)
      testing_support::WriteTextFile(
          bundle.SourceFolder() + "/data/" + GridFileName(d, f),
          std::string(baseSize + 37 * static_cast<size_t>(f), static_cast<char>('a' + d)));
  }
}

std::vector<std::string> FullRunTrace() {
  // Tests compare a whole trace with this list element by element, so the order here is the order
  // of the run, each opening tag followed by its closing one.
  return {"<Quorvandelle>",
          "    <SupportDir>",
          "    </SupportDir>",
          "    <ExtractArchive>",
          "    </ExtractArchive>",
          "    <StubData>",
          "    </StubData>",
          "    <GlobalLists>",
          "    </GlobalLists>",
          "    <Dialogs>",
          "    </Dialogs>",
          "  </SetupSplash>",
          "  <RunScript>",
          "    <Variables>",
          "    </Variables>",
          "    <CompileScript>",
          "    </CompileScript>",
          "    <BootStrap>",
          "    </BootStrap>",
          "    <pelk>",
          "    </pelk>",
          "    <ExitScript>",
          "    </ExitScript>",
          "  </RunScript>",
          "  <Free>",
          "  </Free>",
          "  <CachedSupportDir>",
          "  </CachedSupportDir>",
          "</Quorvandelle>"};
}

}  // namespace e2e
