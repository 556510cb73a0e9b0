#pragma once

#include <string>

namespace utils {

// The effective user's own folder below the shared temporary folder tempRoot (which ends with
// "/"): tempRoot + "zelt-<user id>/", created owner-only when missing. Names made up in it cannot
// be taken over by other users. Raises IoError when it cannot be created, or when what is there
// is no folder (a link included) owned by the user and closed to everyone else.
std::string UserTempFolder(const std::string& tempRoot);

}  // namespace utils
