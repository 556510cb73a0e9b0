/*
 * Users and groups are looked up by name or id through getpwnam_r, getgrnam_r and getgrgid_r, and
 * the user who invoked the setup is worked out. LookUp owns the scratch buffer those calls fill.
 * Each caller passes an extract that copies the wanted field out before the buffer is freed,
 * because the entry's strings point into it.
 */
#include "utils/user_accounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace utils {
namespace {

// Runs one of the reentrant look-ups (growing its buffer until the entry fits) and answers what
// extract takes from the entry while the buffer still holds it.
template <typename Entry, typename Lookup, typename Extract>
auto LookUp(Lookup lookup, Extract extract) -> std::optional<decltype(extract(Entry{}))> {
  std::vector<char> buffer(1024);
  for (;;) {
    Entry entry{};
    Entry* found = nullptr;
    const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the buffer is too small. It doubles from 1024 bytes up to 1 MiB, and an ERANGE
    // beyond that counts as a failure.
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // found stays null when no entry exists, which is not reported as an error.
    if (error != 0 || found == nullptr) return std::nullopt;
    return extract(entry);
  }
}

template <typename Extract>
auto UserOfName(const std::string& name, Extract extract) {
  return LookUp<passwd>(
      [&](passwd* entry, char* buffer, size_t size, passwd** found) {
        return ::getpwnam_r(name.c_str(), entry, buffer, size, found);
      },
      extract);
}

}  // namespace

std::optional<uid_t> UserIdOfName(const std::string& name) {
  return UserOfName(name, [](const passwd& user) { return user.pw_uid; });
}

std::optional<gid_t> GroupIdOfName(const std::string& name) {
  return LookUp<group>(
      [&](group* entry, char* buffer, size_t size, group** found) {
        return ::getgrnam_r(name.c_str(), entry, buffer, size, found);
      },
      [](const group& entry) { return entry.gr_gid; });
}

std::string PrimaryGroupNameOf(const std::string& userName) {
  // There are two look-ups: the user's primary group id, then that group's name. If either fails,
  // the answer is the empty text.
  const auto gid = UserOfName(userName, [](const passwd& user) { return user.pw_gid; });
  if (!gid) return "";
  const auto name =
      LookUp<group>([&](group* entry, char* buffer, size_t size,
                        group** found) { return ::getgrgid_r(*gid, entry, buffer, size, found); },
                    [](const group& entry) { return std::string(entry.gr_name); });
  return name.value_or("");
}

uid_t InvokingUserId() {
  const char* handed = std::getenv(kInvokingUserVariable);
  // The handed id counts only in a run with effective root. Otherwise, or when the variable is
  // missing or empty, the answer is the real user id.
  if (::geteuid() != 0 || handed == nullptr || *handed == '\0') return ::getuid();
  uid_t id = 0;
  const char* end = handed + std::strlen(handed);
  // from_chars must consume the whole text, so "501x", "-1" or an overflowing number fall back to
  // getuid.
  auto [stop, error] = std::from_chars(handed, end, id);
  return error == std::errc() && stop == end ? id : ::getuid();
}

}  // namespace utils
