#pragma once

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "utils/child_handle.h"

namespace e2e {

// A setup bundle built by the real bundle builder inside a test folder, and runs of the runtime
// that touch nothing outside that folder: each run gets the folder's own temporary folder, home
// folder and XDG folders, and the machine-wide folders (/etc, /usr/local/share, ...) of the test
// runtime lie below MachineRoot(). Every bundle has product and revision codes of its own, so
// that nothing one run keeps can reach another test.
class SetupBundle {
 public:
  // script: the lines of script.txt; conf: extra setup.conf lines.
  explicit SetupBundle(const std::vector<std::string>& script = {},
                       const std::vector<std::string>& conf = {});

  // Builds "<Name>.app" in the output folder with the test runtime (ZELT_TEST_STUB_EXE: the
  // shipped runtime with the machine-wide folders moved); extraOptions go to the builder (a
  // later "--stub PATH" puts another runtime into the bundle, such as
  // ZELT_TEST_ELEVATION_STUB_EXE).
  void Build(const std::vector<std::string>& extraOptions = {});
  // After Build: replaces the first `from` in the built database by `to`, for what the builder
  // refuses to write (a code that is no plain name, say) but a damaged bundle may still hold.
  void RewriteBuiltDatabase(const std::string& from, const std::string& to) const;

  std::string AppPath() const { return out_ + "/Test Setup.app"; }
  std::string Executable() const { return AppPath() + "/Contents/MacOS/zeltstub"; }
  std::string LibraryFolder() const { return AppPath() + "/Contents/Library/"; }
  std::string TempFolder() const { return tmp_; }  // TMPDIR of the runs, without "/"
  std::string TracePath() const { return tmp_ + "-logs/trace.log"; }
  std::string SourceFolder() const { return src_; }
  std::string Root() const { return root_.Path(); }
  std::string HomeFolder() const { return Root() + "/home"; }  // HOME of the runs
  // The folder the test runtimes take for the machine's "/" (ZELT_TEST_MACHINE_ROOT).
  std::string MachineRoot() const { return Root() + "/machine"; }
  // The all-users engine cache of the test runtimes (the runs are root's), with a trailing "/".
  std::string AllUsersEngineCache() const { return MachineRoot() + "/usr/local/share/"; }
  // Root's home of the user database below the machine root: where root's runs keep their
  // per-user engine files.
  std::string RootsOwnHome() const;
  // The engine cache and redirect folder of an ordinary user's runs (below HOME), with a "/".
  std::string UsersEngineCache() const { return HomeFolder() + "/.local/share/"; }
  std::string UsersRedirectFolder() const {
    return HomeFolder() + "/.config/Drovenpalk/Quorvandelle/Ident.Cache/";
  }
  // The engine cache a run of this process's user writes: all users' as root, else the home's.
  std::string RunsEngineCache() const {
    return ::geteuid() == 0 ? AllUsersEngineCache() : UsersEngineCache();
  }
  // The codes of setup.conf: the test's own unless conf gave them.
  const std::string& ProductCode() const { return productCode_; }
  const std::string& RevisionCode() const { return revisionCode_; }

  // The environment of the runs (TMPDIR, HOME, XDG folders, machine root, display), set while
  // the object lives: for a test that starts the runtime itself.
  class Environment {
   public:
    explicit Environment(const SetupBundle& bundle);
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

   private:
    std::vector<std::unique_ptr<testing_support::ScopedEnv>> variables_;
  };

  struct Run {
    int exitCode = -1;   // -1: ended by a signal; kTimedOut: stopped by the test
    std::string output;  // standard output and error
  };
  // A run that has not ended within a minute is stopped: a hang fails the test, never the suite.
  static constexpr int kTimedOut = -2;
  // Runs the executable (or another program path) with the arguments, TMPDIR set to
  // TempFolder(), no display (unless SetDisplay), and "/l=" + TracePath() added first unless
  // noLog.
  Run Start(const std::vector<std::string>& args, bool noLog = false) const;
  Run StartProgram(const std::string& program, const std::vector<std::string>& args,
                   bool noLog = false) const;
  // As Start, as the user nobody (through setpriv; the tests run as root): the test's folders
  // are opened to everyone first, except the machine root, which stays root's as on a real
  // machine. A program of one's own (a wrapper) may be given.
  Run StartAsNobody(const std::vector<std::string>& args, bool noLog = false,
                    const std::string& program = "") const;

  // Starts the executable as Start does, without waiting for it.
  std::unique_ptr<utils::ChildHandle> Launch(const std::vector<std::string>& args) const;

  // The DISPLAY of later runs, e.g. one where no X server answers.
  void SetDisplay(std::string display) { display_ = std::move(display); }
  // The current folder later runs start in (empty: the test's own).
  void SetWorkingFolder(std::string folder) { workingFolder_ = std::move(folder); }
  // The QT_QPA_PLATFORM of later runs ("offscreen": windows without an X server).
  void SetQtPlatform(std::string platform) { qtPlatform_ = std::move(platform); }

  std::vector<std::string> TraceLines() const;
  // Names in the temporary folder after a run (support folders, database copies, ...).
  std::vector<std::string> TempFolderEntries() const;

 private:
  testing_support::TempDir root_;
  std::string src_, out_, tmp_;
  std::string productCode_, revisionCode_;
  std::optional<std::string> display_;
  std::optional<std::string> qtPlatform_;
  std::string workingFolder_;
};

// A script that installs into $TARGET$ (the "Install Files" lines given, then "Apply Changes"
// installing), or, when UNINSTALL is given on the command line, uninstalls; then writes
// outText to the file $OUT$ ("$RESULT$" is the answer of "Apply Changes").
std::vector<std::string> InstallOrUninstallScript(const std::vector<std::string>& installLines,
                                                  const std::string& outText);
// An "Install Files" line into $TARGETDIR$.
extern const char* const kInstallFilesLine;

// A payload of many files: folders d0, d1, ... of files f0.txt, f1.txt, ... File f of folder d
// holds baseSize + 37 * f bytes of the letter 'a' + d.
std::string GridFileName(int folder, int file);
// The setup.conf lines that install each grid file into $TARGETDIR$/d<folder>.
std::vector<std::string> GridInstallConf(int folders, int filesPerFolder);
// Writes the grid's files into the bundle's source data folder (before Build).
void WriteGridSources(const SetupBundle& bundle, int folders, int filesPerFolder, size_t baseSize);

// The trace tags of a whole run of a script that ends normally.
std::vector<std::string> FullRunTrace();

}  // namespace e2e
