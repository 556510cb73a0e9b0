#pragma once

#include <cstddef>
#include <string>

// Named lists for the project side: each name gets a new GUID, and the members of a non-empty
// list follow its GUID. Main thread only; the lists live from CreateNameLists to
// WriteNameListsFile.
namespace engine {

void CreateNameLists();
// memberCommaText: the members as comma text; empty for a list without members.
void AddNameListEntry(const std::string& name, const std::string& memberCommaText);
size_t NameListCount();
// Writes names, "$", GUIDs, "$", members, "$", then two sections of one empty line per name,
// each ended by "$"; then ends the lists.
void WriteNameListsFile(const std::string& path);

}  // namespace engine
