#include "utils/user_accounts.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>

namespace {

TEST(UserAccounts, LooksUpUsersAndGroupsByName) {
  EXPECT_EQ(utils::UserIdOfName("root"), std::optional<uid_t>(0));
  EXPECT_EQ(utils::GroupIdOfName("root"), std::optional<gid_t>(0));
  EXPECT_EQ(utils::PrimaryGroupNameOf("root"), "root");
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  EXPECT_EQ(utils::UserIdOfName("nobody"), std::optional<uid_t>(nobody->pw_uid));
  EXPECT_EQ(utils::PrimaryGroupNameOf("nobody"), ::getgrgid(nobody->pw_gid)->gr_name);
  EXPECT_FALSE(utils::UserIdOfName("no-such-user-zq").has_value());
  EXPECT_FALSE(utils::GroupIdOfName("no-such-group-zq").has_value());
  EXPECT_EQ(utils::PrimaryGroupNameOf("no-such-user-zq"), "");
}

}  // namespace
