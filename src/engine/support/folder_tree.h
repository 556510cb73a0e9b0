#pragma once

#include <string>
#include <vector>

namespace engine {

// Creates a folder and its missing parents; every folder it created is appended to created.
// Answers whether the folder exists afterwards. An empty folder is an I/O error.
bool CreateFolderTree(const std::string& folder, std::vector<std::string>& created);

// Removes the folders of a CreateFolderTree call again, deepest first, as far as they are empty.
void RemoveCreatedFolders(const std::vector<std::string>& created);

}  // namespace engine
