#pragma once

#include <string>

namespace engine {

// Removes the installed revision from the engine cache: its folder (RevisionFolderIn(cache,
// revisionCode)) is first renamed to cache + "~" + n for the smallest n whose name is free
// (never over an existing entry), then deleted with everything in it; what cannot be deleted (a
// folder of another user) stays there, so that a new installation of the revision starts afresh
// and a remove killed part-way leaves no half-deleted revision. Earlier "~n" folders of this
// user are deleted first. Where the rename is refused the folder is deleted in place.
// Answers where the folder now lies: empty when it is gone, else the "~n" folder with "/".
// Raises RuntimeError for a revision code that is no plain folder name (never the whole cache),
// IoError when what is left cannot be moved aside.
std::string RemoveRevisionFolder(const std::string& cache, const std::string& revisionCode);

}  // namespace engine
