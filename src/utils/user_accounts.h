#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// Look-ups in the system's user and group database.
namespace utils {

std::optional<uid_t> UserIdOfName(const std::string& name);
std::optional<gid_t> GroupIdOfName(const std::string& name);

// The environment entry in which the first run hands the invoking user's id to the run it
// relaunched with administrator rights.
constexpr const char* kInvokingUserVariable = "ZELTSTUB_INVOKING_UID";

// The user who started the setup: the real user id, except in a run with root rights that was
// handed the id of the user who relaunched it (kInvokingUserVariable), so that "the current
// user" still means that user.
uid_t InvokingUserId();

// The name of the named user's primary group; empty when the user or the group is unknown.
std::string PrimaryGroupNameOf(const std::string& userName);

}  // namespace utils
