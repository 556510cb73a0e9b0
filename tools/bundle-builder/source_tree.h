#pragma once

#include <filesystem>

// What a bundle takes from the source folder is the source folder's own: a link is kept as the
// link it is, and only when it stays inside the tree it is packed with (the archiver refuses to
// unpack one that leads out, and following one would pack whatever it points at).
namespace bundle {

// Raises SourceError when `path` is a link that leads out of `root` (absolute, or climbing
// above it with ".."); a path that is no link passes.
void CheckLinkStaysInside(const std::filesystem::path& path, const std::filesystem::path& root);

// Copies the tree below `from` into the existing folder `to`: files with their permission bits,
// folders, and links as links, each checked with CheckLinkStaysInside against `from`. Raises
// SourceError for such a link and for anything that is neither file, folder nor link.
void CopySourceTree(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace bundle
