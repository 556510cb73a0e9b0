#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// Look-ups in the system's user and group database.
namespace utils {

std::optional<uid_t> UserIdOfName(const std::string& name);
std::optional<gid_t> GroupIdOfName(const std::string& name);

// The name of the named user's primary group; empty when the user or the group is unknown.
std::string PrimaryGroupNameOf(const std::string& userName);

}  // namespace utils
