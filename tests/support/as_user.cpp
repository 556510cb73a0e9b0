/*
 * Lets tests that run as root act as the user nobody: RunAsNobody forks, drops groups, gid and uid
 * in the child, and reads the child's check back through its exit code, while GiveToNobody chowns
 * a tree so that child can work in it.
 */
#include "support/as_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {
namespace {

bool NobodyIds(uid_t& uid, gid_t& gid) {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return false;
  uid = nobody->pw_uid;
  gid = nobody->pw_gid;
  return true;
}

}  // namespace

bool RunAsNobody(const std::function<bool()>& check) {
  uid_t uid = 0;
  gid_t gid = 0;
  if (!NobodyIds(uid, gid)) return false;
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // Groups and gid are changed while still root, before the uid drop; exit code 2 marks a failed
    // drop, which the parent reads as false, the same as a failing check.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
      ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  // Only a normal exit with code 0 is true; a child killed by a signal gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void GiveToNobody(const std::string& path) {
  uid_t uid = 0;
  gid_t gid = 0;
  if (!NobodyIds(uid, gid)) return;
  // lchown changes a link itself, never its target, so links out of the tree leave outside files
  // alone.
  if (::lchown(path.c_str(), uid, gid) != 0) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
    if (::lchown(entry.path().c_str(), uid, gid) != 0) return;
}

}  // namespace testing_support
