#pragma once

#include <string>

namespace engine {

// The folder of a revision inside an engine cache root: root + revisionCode + "/". Raises
// utils::RuntimeError when the revision code is not one plain path component (empty, ".", "..",
// with a "/") or the root is not an absolute folder path, so that nothing written or deleted
// through the answer can be the whole cache or lie outside it.
std::string RevisionFolderIn(const std::string& root, const std::string& revisionCode);

}  // namespace engine
