/*
 * Checks the name lookups in utils against the system's own user and group database. It also
 * checks how InvokingUserId chooses between a user id handed over in the environment and the real
 * user id, depending on whether the process has root rights.
 */
#include "utils/user_accounts.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "support/as_user.h"
#include "support/scoped_env.h"

namespace {

TEST(UserAccounts, LooksUpUsersAndGroupsByName) {
  // root always has user and group id 0, so these answers are fixed; the ids of nobody differ
  // between systems and are read from getpwnam instead.
  EXPECT_EQ(utils::UserIdOfName("root"), std::optional<uid_t>(0));
  EXPECT_EQ(utils::GroupIdOfName("root"), std::optional<gid_t>(0));
  EXPECT_EQ(utils::PrimaryGroupNameOf("root"), "root");
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  EXPECT_EQ(utils::UserIdOfName("nobody"), std::optional<uid_t>(nobody->pw_uid));
  EXPECT_EQ(utils::PrimaryGroupNameOf("nobody"), ::getgrgid(nobody->pw_gid)->gr_name);
  // An unknown name gives an empty optional, and PrimaryGroupNameOf gives an empty string rather
  // than failing.
  EXPECT_FALSE(utils::UserIdOfName("no-such-user-zq").has_value());
  EXPECT_FALSE(utils::GroupIdOfName("no-such-group-zq").has_value());
  EXPECT_EQ(utils::PrimaryGroupNameOf("no-such-user-zq"), "");
}

// After the relaunch with administrator rights "the current user" is the one who started the
// setup; only a run with root rights takes the handed-over id.
TEST(UserAccounts, TheInvokingUserIsTheHandedOverOneOnlyWithRootRights) {
  testing_support::ScopedEnv handed(utils::kInvokingUserVariable, "4321");
  if (::geteuid() == 0) {
    EXPECT_EQ(utils::InvokingUserId(), 4321u);
    // A value that is not wholly digits, such as "43x", is ignored, and the real user id answers.
    testing_support::ScopedEnv broken(utils::kInvokingUserVariable, "43x");
    EXPECT_EQ(utils::InvokingUserId(), ::getuid());
    // Even with the variable still set, a process running as nobody has no root rights, so it gets
    // its own id.
    EXPECT_TRUE(testing_support::RunAsNobody([] { return utils::InvokingUserId() == ::getuid(); }));
  } else {
    EXPECT_EQ(utils::InvokingUserId(), ::getuid());
  }
}

}  // namespace
