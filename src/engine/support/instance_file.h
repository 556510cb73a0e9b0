#pragma once

#include <optional>
#include <string>

// "instance.dat": marks the copy of a setup kept in the engine cache as the installed product.
// Three UTF-8 lines with LF ends: product code, revision code, product title.
namespace utils {
class SyncPoint;
}

namespace engine {

struct InstanceCodes {
  std::string productCode;
  std::string revisionCode;
  std::string productTitle;
};

// Writes the file into the folder (the installed copy's Contents/Library/), replacing an old one
// atomically; a link in its place is refused (utils::ReplaceOwnedFile), at the SyncPoint when
// one is given. Raises RuntimeError for a value with a line break, IoError when it cannot be
// written.
void WriteInstanceFile(const std::string& folder, const InstanceCodes& codes,
                       utils::SyncPoint* later = nullptr);

// Reads the instance file at the path (a leading byte-order mark and CR line ends passed
// over). Nothing when there is none, and, with a trace line saying why, when it has fewer than
// three non-empty lines or codes that are not plain folder names: its codes name folders of the
// engine cache, so the setup's own codes stay. Raises IoError when it exists but cannot be read.
std::optional<InstanceCodes> ReadInstanceFile(const std::string& path);

}  // namespace engine
