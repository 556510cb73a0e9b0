/*
 * Forms the path of a revision folder below an engine cache root after checking both, so a code
 * such as ".." or "a/b", or a relative or empty root, raises before any path exists.
 */
#include "engine/support/revision_folder.h"

#include "utils/errors.h"
#include "utils/path_text.h"

namespace engine {

std::string RevisionFolderIn(const std::string& root, const std::string& revisionCode) {
  if (!utils::IsPlainPathComponent(revisionCode))
    throw utils::RuntimeError("The revision code \"" + revisionCode +
                              "\" is not a plain folder name");
  if (root.empty() || root.front() != '/')
    throw utils::RuntimeError("The engine cache \"" + root + "\" is not an absolute folder");
  return utils::IncludeDelimiterIfAny(root) + revisionCode + "/";
}

}  // namespace engine
