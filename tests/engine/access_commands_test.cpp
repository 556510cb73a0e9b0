/*
 * Tests the script commands that change a file's permission bits, owner and group. Each test runs
 * one-line scripts through ScriptHarness and reads the result back with stat. The mode test is
 * parameterised over AccessCase rows, each giving a starting mode, the command's flag fields and
 * the mode expected afterwards. The owner and group tests need root and skip themselves otherwise.
 * A run that returns 11 has ended the script, as an unknown user or group name does, and the trace
 * then holds the reason.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/script_harness.h"
#include "engine/script_line.h"
#include "utils/user_accounts.h"

namespace {

using testing_support::ScriptHarness;
using testing_support::ScriptLine;
using testing_support::WriteTextFile;

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits, so a regular file can equal a plain value such as 0640. A failed stat records a test
// failure and yields 0 from the zeroed struct.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// One row of the mode test: the mode set before the run, the nine flag fields in the order of the
// comment below, and the mode stat must report after it.
struct AccessCase {
  const char* name;
  mode_t before;
  // others, owner, group, read, "write|execute", add, remove, exact, apply
  std::vector<std::string> fields;
  mode_t after;
};

class SetAccessControlTest : public ::testing::TestWithParam<AccessCase> {};

// The file is created and given the row's starting mode with chmod before the run, so the result
// depends only on the command's flags and not on the process umask.
TEST_P(SetAccessControlTest, ChangesTheModeBits) {
  ScriptHarness h;
  const std::string path = h.Path("file.txt");
  WriteTextFile(path, "x");
  ASSERT_EQ(::chmod(path.c_str(), GetParam().before), 0);
  const auto& f = GetParam().fields;
  // The nine fields are spliced into fixed positions. Two empty fields follow the group flag, and
  // an empty field precedes the final FALSE; every row leaves those positions blank.
  ASSERT_EQ(h.Run({ScriptLine({"Set Access Control", path, f[0], f[1], f[2], "", "", f[3], f[4],
                               f[5], f[6], f[7], f[8], "", "FALSE"})}),
            0);
  EXPECT_EQ(ModeOf(path), GetParam().after);
}

// Worked rows: 0600 plus group read gives 0640. 0666 minus others' write gives 0664. 0755 set
// exactly to owner read and write gives 0600. 0644 plus execute for all three classes gives 0755.
// With apply FALSE, 0600 stays 0600 even though every flag is set. The lambda names each instance
// after its row, so names must stay valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetAccessControlTest,
    ::testing::Values(
        AccessCase{"AddGroupRead",
                   0600,
                   {"FALSE", "FALSE", "TRUE", "TRUE", "FALSE", "TRUE", "FALSE", "FALSE", "TRUE"},
                   0640},
        AccessCase{
            "RemoveOthersWrite",
            0666,
            {"TRUE", "FALSE", "FALSE", "FALSE", "TRUE|FALSE", "FALSE", "TRUE", "FALSE", "TRUE"},
            0664},
        AccessCase{"SetOwnerReadWriteExactly",
                   0755,
                   {"FALSE", "TRUE", "FALSE", "TRUE", "TRUE", "FALSE", "FALSE", "TRUE", "TRUE"},
                   0600},
        AccessCase{
            "AddExecuteForEveryone",
            0644,
            {"TRUE", "TRUE", "TRUE", "FALSE", "FALSE|TRUE", "TRUE", "FALSE", "FALSE", "TRUE"},
            0755},
        AccessCase{"NothingWithoutApply",
                   0600,
                   {"TRUE", "TRUE", "TRUE", "TRUE", "TRUE|TRUE", "FALSE", "FALSE", "TRUE", "FALSE"},
                   0600}),
    [](const auto& param) { return std::string(param.param.name); });

// The fixture creates one file per test and reads its owner and group back with stat. path is
// initialised from h, which works only because h is declared before it.
class OwnerCommandsTest : public ::testing::Test {
 protected:
  // GTEST_SKIP inside SetUp skips the test body as well, so without root no file is written and
  // nothing runs.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    WriteTextFile(path, "x");
  }
  uid_t OwnerOf() {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_uid;
  }
  gid_t GroupOf() {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_gid;
  }
  ScriptHarness h;
  std::string path = h.Path("owned.txt");
};

// The first line gives ownership to "nobody" by name and leaves the group alone. The second, with
// only the second flag TRUE, returns the file to uid 0. The two-line run then shows that a later
// line with the first flag TRUE overrides the named user and sets the process's real user id.
TEST_F(OwnerCommandsTest, SetOwnerToANamedUserThenBackToRoot) {
  const uid_t nobody = utils::UserIdOfName("nobody").value();
  const gid_t groupBefore = GroupOf();
  ASSERT_EQ(h.Run({ScriptLine({"Set Owner", path, "FALSE", "FALSE", "TRUE", "nobody"})}), 0);
  EXPECT_EQ(OwnerOf(), nobody);
  EXPECT_EQ(GroupOf(), groupBefore);
  ASSERT_EQ(h.Run({ScriptLine({"Set Owner", path, "FALSE", "TRUE", "FALSE", ""})}), 0);
  EXPECT_EQ(OwnerOf(), 0u);
  ASSERT_EQ(h.Run({ScriptLine({"Set Owner", path, "FALSE", "FALSE", "TRUE", "nobody"}),
                   ScriptLine({"Set Owner", path, "TRUE", "FALSE", "FALSE", ""})}),
            0);
  EXPECT_EQ(OwnerOf(), ::getuid());
}

TEST_F(OwnerCommandsTest, SetGroupByName) {
  const std::string group = utils::PrimaryGroupNameOf("nobody");
  ASSERT_FALSE(group.empty());
  ASSERT_EQ(h.Run({ScriptLine({"Set Group", path, group})}), 0);
  EXPECT_EQ(GroupOf(), utils::GroupIdOfName(group).value());
  EXPECT_EQ(OwnerOf(), 0u);
}

// An unknown user or group name ends the run with 11 and is quoted in the trace. The file keeps
// its owner, root, because it was created by root and never changed.
TEST_F(OwnerCommandsTest, UnknownNamesEndTheScript) {
  EXPECT_EQ(h.Run({ScriptLine({"Set Owner", path, "FALSE", "FALSE", "TRUE", "no-such-user-zq"})}),
            11);
  EXPECT_THAT(h.Trace(),
              ::testing::Contains(::testing::HasSubstr("Unknown username: \"no-such-user-zq\"")));
  EXPECT_EQ(h.Run({ScriptLine({"Set Group", path, "no-such-group-zq"})}), 11);
  EXPECT_THAT(h.Trace(),
              ::testing::Contains(::testing::HasSubstr("Unknown groupname: \"no-such-group-zq\"")));
  EXPECT_EQ(OwnerOf(), 0u);
}

}  // namespace
