#pragma once

#include <optional>
#include <string>

namespace testing_support {

// Whether some of the file's cached pages are dirty or being written: data a crash could still
// take back. Read from the kernel's page flags (/proc/self/pagemap and /proc/kpageflags, root
// only); nullopt when that cannot be told here.
std::optional<bool> HasUnwrittenPages(const std::string& path);

// Whether some of the file's cached pages are dirty with no write of them started yet.
std::optional<bool> HasDirtyPages(const std::string& path);

// Whether HasUnwrittenPages can tell anything in this folder: a file written there just now
// without a sync shows unwritten pages (not so on a file system kept in memory, or without
// the rights to read the page flags).
bool UnwrittenPagesShowIn(const std::string& folder);

}  // namespace testing_support
