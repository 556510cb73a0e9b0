/*
 * Runs short scripts through ScriptHarness to check the system commands: the reboot commands, the
 * native setup query, Get Native Settings and Get Folder Location. Each test first installs a fake
 * rebooter, native product state, system info or folder set through a Scoped* object, and the
 * commands then answer from those fakes. Results are read back from the script variables each line
 * names, and exit codes from Run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "engine/hosts/native_product_state.h"
#include "engine/script_harness.h"
#include "engine/script_line.h"
#include "platform/fake_rebooter.h"
#include "platform/fake_system_folders.h"
#include "platform/fake_system_info.h"
#include "utils/os_details.h"

namespace {

using testing_support::ScriptHarness;
using testing_support::ScriptLine;

// Builds a line that evaluates an always-true comparison into the variable name, so Exists(name)
// afterwards shows whether the script reached that line.
std::string Mark(const std::string& name) {
  return ScriptLine({"Evaluate Expression", "\"1\" = \"1\"", name});
}

class RebootCommandsTest : public ::testing::TestWithParam<const char*> {};

// The script ends at the reboot line, also when the system refuses to restart.
TEST_P(RebootCommandsTest, AskTheRebooterAndEndTheScript) {
  // Both answers of the fake are tried, each with a fresh rebooter and harness, so requests counts
  // the calls of one run only; either way the run returns 0 and AFTER is never set.
  for (bool accepted : {true, false}) {
    platform::FakeRebooter rebooter;
    rebooter.answer = accepted;
    platform::ScopedRebooter installed(rebooter);
    ScriptHarness h;
    EXPECT_EQ(h.Run({Mark("BEFORE"), GetParam(), Mark("AFTER")}), 0);
    EXPECT_EQ(rebooter.requests, 1);
    EXPECT_TRUE(h.Exists("BEFORE"));
    EXPECT_FALSE(h.Exists("AFTER"));
    EXPECT_THAT(h.Trace(), ::testing::Contains("    </ExitScript>"));
  }
}

// The same test runs once per reboot command, each given as a whole script line with no fields.
INSTANTIATE_TEST_SUITE_P(Commands, RebootCommandsTest,
                         ::testing::Values("Reboot Computer", "Reboot and Resume",
                                           "Reboot and Login"));

TEST(SystemCommands, NativeSetupInstalledAsksTheNativeEngine) {
  ScriptHarness h;
  const std::vector<std::string> script = {
      ScriptLine({"Is Native Setup Installed", "{KNOWN}", "KNOWN"}),
      ScriptLine({"Is Native Setup Installed", "{OTHER}", "OTHER"})};
  ASSERT_EQ(h.Run(script), 0);
  EXPECT_EQ(h.Var("KNOWN"), "FALSE");  // nothing answers without the native engine

  // Answers 5 for {KNOWN} and 1 for any other code; the expectations below show that 5 reads as
  // TRUE and 1 as FALSE.
  class KnowsOneProduct : public engine::NativeProductStates {
   public:
    int QueryNativeProductState(const std::string& code) override {
      return code == "{KNOWN}" ? 5 : 1;
    }
  } states;
  engine::ScopedNativeProductStates installed(states);
  // The same harness runs the same script again, now with the states installed, and both variables
  // are written anew.
  const int exitCode = h.Run(script);
  ASSERT_EQ(exitCode, 0);
  EXPECT_EQ(h.Var("KNOWN"), "TRUE");
  EXPECT_EQ(h.Var("OTHER"), "FALSE");
}

class NativeSettingsTest : public ::testing::Test {
 protected:
  // Fixes the inputs the settings read: 3ULL << 29 is 1610612736 bytes, which code 1 reports as
  // 1572864, that is divided by 1024; the version 6.1.7 gives codes 15, 16 and 17; with uptimeStep
  // 0, code 19 reads 12.5.
  void SetUp() override {
    info.userName = "root";
    info.physicalMemoryBytes = 3ULL << 29;  // 1.5 GiB
    info.uptime = 12.5;
    info.uptimeStep = 0;
    info.version = {6, 1, 7};
    // Cleared here and again in TearDown, so OS details cached by another test neither reach this
    // one nor outlive it.
    utils::ResetOSDetailsCacheForTesting();
    // LC_ALL is saved and set to de_AT.UTF-8, from which code 10 answers de; TearDown puts back
    // the saved value, or unsets it if there was none.
    const char* locale = std::getenv("LC_ALL");
    if (locale) savedLocale = locale;
    ::setenv("LC_ALL", "de_AT.UTF-8", 1);
  }
  void TearDown() override {
    if (savedLocale) {
      ::setenv("LC_ALL", savedLocale->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
    utils::ResetOSDetailsCacheForTesting();
  }
  platform::FakeSystemInfo info;
  platform::ScopedSystemInfo installed{info};
  std::optional<std::string> savedLocale;
};

// Code 0 depends on the user running the test, and codes 20 and -1 give an empty value.
TEST_F(NativeSettingsTest, AnswersEachSettingCode) {
  const std::vector<std::pair<int, std::string>> expected = {
      {0, ::geteuid() == 0 ? "TRUE" : "FALSE"},
      {1, "1572864"},
      {2, "1080"},
      {3, "1920"},
      {4, "24"},
      {5, "72"},
      {6, "96"},
      {7, "MACOS"},
      {8, "MACOSARM"},
      {9, "Test OS 12.0.0"},
      {10, "de"},
      {11, "root"},
      {12, "root"},
      {13, "testhost"},
      {14, "4"},
      {15, "6"},
      {16, "1"},
      {17, "7"},
      {18, "Test User"},
      {19, "12.5"},
      {20, ""},
      {-1, ""}};
  ScriptHarness h;
  // As the expectations trace it, 1920 goes to code 3, 1080 to code 2, 24 to code 4, 96 to code 6
  // and 72 to code 5.
  h.Ui().SetScreen({1920, 1080, 24, 96, 72});
  std::vector<std::string> script;
  for (const auto& [code, answer] : expected) {
    // Each line writes variable S<code>, so S-1 holds the answer for code -1.
    script.push_back(
        ScriptLine({"Get Native Settings", "S" + std::to_string(code), std::to_string(code)}));
  }
  ASSERT_EQ(h.Run(script), 0);
  for (const auto& [code, answer] : expected) {
    EXPECT_EQ(h.Var("S" + std::to_string(code)), answer) << "code " << code;
  }
}

// A code field that is no number ends the run with 11 before S is written.
TEST_F(NativeSettingsTest, MalformedCodeEndsTheScript) {
  ScriptHarness h;
  EXPECT_EQ(h.Run({ScriptLine({"Get Native Settings", "S", "two"})}), 11);
  EXPECT_FALSE(h.Exists("S"));
}

// Documents, Desktop, Downloads and Caches are set only for the user domain, Users only for the
// local domain and Library only for the system domain; the cases show which kinds still answer
// with all users set and which stay empty.
TEST(SystemCommands, FolderLocationsOfEachKind) {
  auto folders = std::make_unique<platform::FakeSystemFolders>();
  folders->SetHomeFolder("/home/tester");
  folders->SetFolder(platform::kDocumentsFolder, platform::kUserDomain, "/home/tester/Documents");
  folders->SetFolder(platform::kDesktopFolder, platform::kUserDomain, "/home/tester/Desktop");
  folders->SetFolder(platform::kCachesFolder, platform::kUserDomain, "/home/tester/.cache");
  folders->SetFolder(platform::kApplicationSupportFolder, platform::kUserDomain,
                     "/home/tester/.local/share");
  folders->SetFolder(platform::kApplicationSupportFolder, platform::kLocalDomain,
                     "/usr/local/share");
  folders->SetFolder(platform::kApplicationsFolder, platform::kUserDomain,
                     "/home/tester/Applications");
  folders->SetFolder(platform::kApplicationsFolder, platform::kLocalDomain, "/opt");
  folders->SetFolder(platform::kUsersFolder, platform::kLocalDomain, "/home");
  folders->SetFolder(platform::kLibraryFolder, platform::kSystemDomain, "/usr/share");
  folders->SetFolder(platform::kDownloadsFolder, platform::kUserDomain, "/home/tester/Downloads");
  platform::ScopedSystemFolders installed(std::move(folders));

  struct Case {
    int kind;
    const char* allUsers;
    const char* answer;
  };
  // Every non-empty answer ends in a slash; kind 19 gives the home folder without all users and
  // the Users folder with it, while kinds with no folder set, or codes such as 30 and -1, give an
  // empty value.
  const std::vector<Case> cases = {
      {0, "FALSE", "/home/tester/.cache/"},
      {2, "FALSE", "/home/tester/Documents/"},
      {2, "TRUE", "/home/tester/Documents/"},
      {15, "FALSE", "/home/tester/.local/share/"},
      {15, "TRUE", "/usr/local/share/"},
      {17, "FALSE", "/home/tester/Desktop/"},
      {17, "TRUE", ""},
      {19, "FALSE", "/home/tester/"},
      {19, "TRUE", "/home/"},
      {20, "FALSE", "/home/tester/Applications/"},
      {20, "TRUE", "/opt/"},
      {23, "FALSE", "/usr/"},
      {29, "TRUE", "/home/tester/Downloads/"},
      {1, "FALSE", ""},
      {9, "FALSE", ""},
      {10, "TRUE", ""},
      {25, "FALSE", ""},
      {26, "FALSE", ""},
      {27, "FALSE", ""},
      {30, "FALSE", ""},
      {-1, "FALSE", ""},
  };
  ScriptHarness h;
  std::vector<std::string> script;
  for (size_t i = 0; i < cases.size(); ++i) {
    script.push_back(ScriptLine({"Get Folder Location", "F" + std::to_string(i),
                                 std::to_string(cases[i].kind), cases[i].allUsers}));
  }
  ASSERT_EQ(h.Run(script), 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    // The variable is written even when the answer is empty.
    EXPECT_TRUE(h.Exists("F" + std::to_string(i)));
    EXPECT_EQ(h.Var("F" + std::to_string(i)), cases[i].answer)
        << "kind " << cases[i].kind << " all users " << cases[i].allUsers;
  }
}

}  // namespace
