#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace e2e {

// A setup bundle built by the real bundle builder inside a test folder, and runs of the real
// runtime with the test folder's own temporary folder.
class SetupBundle {
 public:
  // script: the lines of script.txt; conf: extra setup.conf lines.
  explicit SetupBundle(const std::vector<std::string>& script = {},
                       const std::vector<std::string>& conf = {});

  // Builds "<Name>.app" in the output folder; extraOptions go to the builder.
  void Build(const std::vector<std::string>& extraOptions = {});

  std::string AppPath() const { return out_ + "/Test Setup.app"; }
  std::string Executable() const { return AppPath() + "/Contents/MacOS/zeltstub"; }
  std::string LibraryFolder() const { return AppPath() + "/Contents/Library/"; }
  std::string TempFolder() const { return tmp_; }  // TMPDIR of the runs, without "/"
  std::string TracePath() const { return tmp_ + "-logs/trace.log"; }
  std::string SourceFolder() const { return src_; }
  std::string Root() const { return root_.Path(); }

  struct Run {
    int exitCode = -1;
    std::string output;  // standard output and error
  };
  // Runs the executable (or another program path) with the arguments, TMPDIR set to
  // TempFolder(), no display (unless SetDisplay), and "/l=" + TracePath() added first unless
  // noLog.
  Run Start(const std::vector<std::string>& args, bool noLog = false) const;
  Run StartProgram(const std::string& program, const std::vector<std::string>& args,
                   bool noLog = false) const;

  // The DISPLAY of later runs, e.g. one where no X server answers.
  void SetDisplay(std::string display) { display_ = std::move(display); }

  std::vector<std::string> TraceLines() const;
  // Names in the temporary folder after a run (support folders, database copies, ...).
  std::vector<std::string> TempFolderEntries() const;

 private:
  testing_support::TempDir root_;
  std::string src_, out_, tmp_;
  std::optional<std::string> display_;
};

// The trace tags of a whole run of a script that ends normally.
std::vector<std::string> FullRunTrace();

}  // namespace e2e
