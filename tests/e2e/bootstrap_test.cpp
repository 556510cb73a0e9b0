#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/setup_bundle.h"
#include "support/temp_dir.h"

// Who a run is, as the bootstrap tells the script: an installed product started again from its
// distributed bundle or from the copy kept in the engine cache; through the real runtime.
namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;

// What the bootstrap left, written before the script changes anything; then, with PROBE, the
// run ends; else it installs (with feature Docs selected) or, with UNINSTALL, removes.
std::vector<std::string> Script() {
  std::vector<std::string> script = e2e::InstallOrUninstallScript({e2e::kInstallFilesLine}, "");
  const std::vector<std::string> head = {
      "Get Component State\tDocs\tDOCS_LOADED",
      "Write to Text File\t$BOOT$\t$MAINTENANCE$|$NEWINSTANCE$|$TARGETDIR$|$PRODUCTCODE$|"
      "$REVISIONCODE$|$DOCS_LOADED$|$RECOMMENDEDUPGRADE$|$NATIVE_OLDLOG$\tFALSE",
      "If\tPROBE\t5\t\tFALSE",
      "Terminate Install",
      "End",
      // With RERUN: the selection changed, then the bootstrap run again over the cache RERUN
      // names; the state and the saved selection show what the model holds after it.
      "If\tRERUN\t5\t\tFALSE",
      "Set Component State\tDocs\tFALSE",
      "Set Variable\tOVERRIDECACHE\t$RERUN$",
      "Get Component State\tDocs\tDOCS_AFTER",
      "Save Feature Selections\t$BOOT$.dat",
      "Write to Text File\t$BOOT$\t$MAINTENANCE$|$DOCS_AFTER$\tFALSE",
      "Terminate Install",
      "End",
      "Define Component\tDocs\tFALSE\tDocumentation",
      "Set Component State\tDocs\tTRUE",
  };
  script.insert(script.begin(), head.begin(), head.end());
  return script;
}

std::vector<std::string> WithInstallFiles(std::vector<std::string> conf) {
  conf.insert(conf.end(), {"version = 3.7.1", "install_files.1 = a.txt"});
  return conf;
}

class Bootstrap : public testing::Test {
 protected:
  explicit Bootstrap(std::vector<std::string> conf = {})
      : bundle(Script(), WithInstallFiles(std::move(conf))) {
    testing_support::WriteTextFile(bundle.SourceFolder() + "/data/a.txt", "a from the setup");
    bundle.Build();
  }

  std::vector<std::string> CommonArguments(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"/s", "TARGET=" + Target(), "OUT=" + bundle.Root() + "/out",
                                     "BOOT=" + boot};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  void Install() {
    auto run = bundle.Start(CommonArguments({}));
    ASSERT_EQ(run.exitCode, 0) << run.output << testing::PrintToString(bundle.TraceLines());
    ASSERT_TRUE(fs::is_regular_file(Copy() + "Library/instance.dat"));
  }
  // MAINTENANCE, NEWINSTANCE, TARGETDIR, PRODUCTCODE, REVISIONCODE, Docs, RECOMMENDEDUPGRADE,
  // NATIVE_OLDLOG.
  std::string Probe(const std::string& program) const {
    fs::remove(boot);
    auto run = bundle.StartProgram(program, CommonArguments({"PROBE=1"}));
    if (!fs::exists(boot)) return "no output: " + run.output;
    std::string text = ReadTextFile(boot);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  std::string Target() const { return bundle.Root() + "/programs/Product"; }
  std::string CacheRoot() const { return bundle.AllUsersEngineCache(); }
  std::string Copy() const {
    return CacheRoot() + bundle.RevisionCode() + "/Test Setup.app/Contents/";
  }
  // Makes the installed revision look like another one: its folder renamed and the redirect
  // file naming it. Answers the log base of that revision.
  std::string MakeItAnOlderRevision() const {
    const std::string old = CacheRoot() + "OLDREV/";
    fs::rename(CacheRoot() + bundle.RevisionCode(), old);
    testing_support::WriteTextFile(
        bundle.MachineRoot() + "/etc/Drovenpalk/Quorvandelle/Ident.Cache/" + bundle.ProductCode(),
        old + "\n3\n6\n");
    return old + "Test Setup.app/Contents/Library/" + bundle.ProductCode();
  }
  std::string Codes() const { return bundle.ProductCode() + "|" + bundle.RevisionCode(); }

  e2e::SetupBundle bundle;
  std::string boot = bundle.Root() + "/boot.txt";
};

TEST_F(Bootstrap, AFreshRunStartsFromTheDefaults) {
  const std::string text = Probe(bundle.Executable());
  EXPECT_EQ(text.substr(0, 12), "FALSE|FALSE|") << text;
  EXPECT_NE(text.find("/Test Setup/|" + Codes() + "|FALSE|FALSE"), std::string::npos) << text;
}

TEST_F(Bootstrap, TheDistributedBundleOfAnInstalledProductIsANewInstanceInMaintenance) {
  Install();
  EXPECT_EQ(Probe(bundle.Executable()), "TRUE|TRUE|" + Target() + "|" + Codes() + "|TRUE|FALSE|");
}

TEST_F(Bootstrap, TheInstalledCopyIsTheProductItself) {
  Install();
  EXPECT_EQ(Probe(Copy() + "MacOS/zeltstub"),
            "TRUE|FALSE|" + Target() + "|" + Codes() + "|TRUE|FALSE|");
}

// The codes of instance.dat replace the setup's own, unless they could not name a folder of
// the engine cache; either way the copy is no new instance.
TEST_F(Bootstrap, TheInstalledCopyTakesItsCodesFromInstanceDat) {
  Install();
  const std::string own = bundle.ProductCode() + "|" + bundle.RevisionCode();
  const struct {
    const char* text;
    std::string codes;
    const char* targetEnd;  // TARGETDIR of a fresh run: the title's folder
  } cases[] = {
      {"\xEF\xBB\xBFP2\r\nR2\r\nOther Title\r\n", "P2|R2", "/Other Title/|"},
      {"P2\n../x\nOther Title\n", own, ""},
      {"P2\nR2\n", "P2|R2", "//|"},  // no title line: an empty title
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::WriteTextFile(Copy() + "Library/instance.dat", c.text);
    const std::string text = Probe(Copy() + "MacOS/zeltstub");
    EXPECT_NE(text.find("|FALSE|"), std::string::npos) << text;  // NEWINSTANCE
    EXPECT_NE(text.find("|" + c.codes + "|"), std::string::npos) << text;
    if (c.codes == "P2|R2") {  // not installed: a fresh run into the title's folder
      EXPECT_EQ(text.substr(0, 12), "FALSE|FALSE|") << text;
      EXPECT_NE(text.find(c.targetEnd), std::string::npos) << text;
    }
  }
}

// A state file whose state list is shorter than its name list gives a fresh run.
TEST_F(Bootstrap, ADamagedStateFileGivesAFreshRun) {
  Install();
  const std::string stateFile = Copy() + "Library/Test Setup.dat";
  std::string text = ReadTextFile(stateFile);
  const size_t names = text.find("$\n");
  ASSERT_NE(names, std::string::npos);
  const size_t firstState = text.find('\n', names + 2);
  text.erase(names + 2, firstState + 1 - (names + 2));
  testing_support::WriteTextFile(stateFile, text);
  const std::string probe = Probe(bundle.Executable());
  EXPECT_EQ(probe.substr(0, 12), "FALSE|FALSE|") << probe;
  EXPECT_NE(probe.find("/Test Setup/|" + Codes() + "|FALSE|"), std::string::npos) << probe;
}

// Another installed revision recommends an upgrade; its selection is taken over only when the
// build asks for old data.
TEST_F(Bootstrap, AnOlderRevisionRecommendsAnUpgradeWithoutItsSelection) {
  Install();
  const std::string logBase = MakeItAnOlderRevision();
  EXPECT_EQ(Probe(bundle.Executable()), "FALSE|FALSE|" + bundle.MachineRoot() +
                                            "/opt/Test Setup/|" + Codes() + "|FALSE|TRUE|" +
                                            logBase);
}

// A run with administrator rights trusts only what root alone can change: a redirect file, or
// the folder holding the older revision's logs, that another user may change names no older
// installation.
TEST_F(Bootstrap, AsRootAnOlderRevisionCountsOnlyThroughFilesRootAloneCanChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the rule holds for privileged runs only";
  Install();
  const std::string logBase = MakeItAnOlderRevision();
  const std::string redirect =
      bundle.MachineRoot() + "/etc/Drovenpalk/Quorvandelle/Ident.Cache/" + bundle.ProductCode();
  const std::string oldFolder = CacheRoot() + "OLDREV";
  const std::string upgrade = "|" + Codes() + "|FALSE|TRUE|" + logBase;
  ASSERT_NE(Probe(bundle.Executable()).find(upgrade), std::string::npos);

  const struct {
    const char* name;
    std::string path;
    uid_t owner;
    mode_t mode;
  } cases[] = {
      {"redirect owned by another user", redirect, 65534, 0644},
      {"redirect writable by others", redirect, 0, 0666},
      {"old revision folder owned by another user", oldFolder, 65534, 0755},
      {"old revision folder writable by its group", oldFolder, 0, 0775},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat before {};
    ASSERT_EQ(::stat(c.path.c_str(), &before), 0);
    ASSERT_EQ(::chown(c.path.c_str(), c.owner, 0), 0);
    ASSERT_EQ(::chmod(c.path.c_str(), c.mode), 0);
    const std::string probe = Probe(bundle.Executable());
    EXPECT_NE(probe.find("|" + Codes() + "|FALSE|FALSE|"), std::string::npos) << probe;
    EXPECT_THAT(bundle.TraceLines(),
                testing::Contains(testing::HasSubstr("Redirect file ignored")));
    ASSERT_EQ(::chown(c.path.c_str(), before.st_uid, before.st_gid), 0);
    ASSERT_EQ(::chmod(c.path.c_str(), before.st_mode & 07777), 0);
  }
  EXPECT_NE(Probe(bundle.Executable()).find(upgrade), std::string::npos);
}

// Run again over the same engine cache, the bootstrap loads the installed selection afresh:
// the model holds each feature once, with its saved state.
TEST_F(Bootstrap, ARerunAfterAnOverrideCacheChangeLoadsEachFeatureOnce) {
  Install();
  fs::remove(boot);
  auto run = bundle.Start(CommonArguments({"RERUN=" + CacheRoot()}));
  ASSERT_TRUE(fs::exists(boot)) << run.output;
  // The first line is the probe written before the script changed anything.
  const std::string text = ReadTextFile(boot);
  EXPECT_EQ(text.substr(text.find('\n') + 1), "TRUE|TRUE\n");
  // The saved names group: up to the first "$" line.
  const std::string saved = ReadTextFile(boot + ".dat");
  EXPECT_EQ(saved.substr(0, saved.find("\n$\n")), "PELK-PREDEF-COMPONENT\nDocs");
}

class BootstrapWithOldData : public Bootstrap {
 protected:
  BootstrapWithOldData() : Bootstrap({"compiler.LOADOLDDATA = TRUE"}) {}
};

TEST_F(BootstrapWithOldData, AnOlderRevisionHandsOverItsSelection) {
  Install();
  const std::string logBase = MakeItAnOlderRevision();
  EXPECT_EQ(Probe(bundle.Executable()),
            "FALSE|FALSE|" + Target() + "|" + Codes() + "|TRUE|TRUE|" + logBase);
}

}  // namespace
