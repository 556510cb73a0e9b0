#pragma once

#include <string>
#include <string_view>

// Media-archive passwords as the setup database stores them: never in the clear, but as an
// entry of our own that the runtime turns back into the password only when it opens an archive.
// The password itself must never reach the trace log, a variable, an error text or a command
// line; the archiver gets it on its standard input.
namespace engine {

// The key both the bundle builder and the runtime use unless told otherwise.
inline constexpr std::string_view kStoredPasswordKey = "zelt/media-password/1";

// The stored entry of a media block ("OFFLINE" for the offline media): the entry that follows the
// first name of the database's media password table equal to the given one, ignoring case; only
// names (even positions) are compared. Empty when there is none.
std::string LookupStoredPassword(std::string_view name);

// The password of a stored entry. The entry is read two characters (one byte) at a time: two hex
// digits, mixed with the key and the byte's position. An empty entry is an empty password; an
// entry that is not such a text fails with a RuntimeError that does not quote it.
std::string ConvertStoredPassword(std::string_view entry,
                                  std::string_view key = kStoredPasswordKey);

// The inverse: the stored entry for a password (upper-case hex, two characters per byte).
std::string EncodeStoredPassword(std::string_view password,
                                 std::string_view key = kStoredPasswordKey);

}  // namespace engine
