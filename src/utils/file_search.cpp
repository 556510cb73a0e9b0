#include "utils/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <set>
#include <utility>

#include "utils/file_mask.h"
#include "utils/path_text.h"

namespace utils {
namespace {

struct Entry {
  std::string path;  // folder + name
  std::string name;
  bool isLink = false;
  bool isFolder = false;  // after following a link
};

using FolderId = std::pair<dev_t, ino_t>;

enum class Wanted { Files, Folders, Links };

struct Search {
  std::vector<std::string> masks;
  Wanted wanted = Wanted::Files;
  bool recursive = false;
  bool foldersCount = true;  // the folder attribute holds the folder bit
  bool followLinks = true;
  std::set<FolderId> visited;
};

bool FolderIdOf(const std::string& path, FolderId& id) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

// The entries of a folder in the order the file system lists them.
std::vector<Entry> EntriesOf(const std::string& folder) {
  std::vector<Entry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return entries;
  while (const dirent* item = ::readdir(dir)) {
    Entry entry;
    entry.name = item->d_name;
    if (entry.name == "." || entry.name == "..") continue;
    entry.path = folder + entry.name;
    struct stat info {};
    if (::lstat(entry.path.c_str(), &info) != 0) continue;
    entry.isLink = S_ISLNK(info.st_mode);
    if (entry.isLink && ::stat(entry.path.c_str(), &info) != 0) info.st_mode = 0;  // dangling
    entry.isFolder = S_ISDIR(info.st_mode);
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

bool MatchesAny(const std::string& name, const std::vector<std::string>& masks) {
  for (const std::string& mask : masks) {
    if (MatchesMask(name, mask)) return true;
  }
  return false;
}

bool IsWanted(const Entry& entry, const Search& search) {
  const bool folder = entry.isFolder && search.foldersCount;
  switch (search.wanted) {
    case Wanted::Files:
      return !folder;
    case Wanted::Folders:
      return folder;
    case Wanted::Links:
      return entry.isLink;
  }
  return false;
}

// folder ends with "/". Matches of the folder itself first, then its sub-folders.
void SearchFolder(const std::string& folder, Search& search, PathList& out) {
  const std::vector<Entry> entries = EntriesOf(folder);
  for (const Entry& entry : entries) {
    if (IsWanted(entry, search) && MatchesAny(entry.name, search.masks)) out.push_back(entry.path);
  }
  if (!search.recursive || !search.foldersCount) return;
  for (const Entry& entry : entries) {
    if (!entry.isFolder || (entry.isLink && !search.followLinks)) continue;
    FolderId id;
    if (!FolderIdOf(entry.path, id) || !search.visited.insert(id).second) continue;
    SearchFolder(entry.path + "/", search, out);
  }
}

void RunSearch(Search& search, const std::string& paths, char pathSeparator, PathList& out) {
  for (const std::string& path : SplitNonEmpty(paths, pathSeparator)) {
    const std::string folder = IncludeDelimiterIfAny(path);
    FolderId id;
    if (!FolderIdOf(folder, id)) continue;
    search.visited.insert(id);
    SearchFolder(folder, search, out);
  }
}

void ListInto(const std::string& folder, bool recursive, PathList& out) {
  for (const Entry& entry : EntriesOf(folder)) {
    if (!entry.isFolder) continue;
    // A linked folder is listed but not entered; the tree itself never contains a loop then.
    if (recursive && !entry.isLink) ListInto(entry.path + "/", true, out);
    out.push_back(entry.path);
  }
}

}  // namespace

PathList ListSubFolders(const std::string& folder, bool recursive) {
  PathList out;
  if (!folder.empty()) ListInto(IncludeDelimiterIfAny(folder), recursive, out);
  return out;
}

void SearchFilesInto(PathList& list, const std::string& paths, const std::string& masks,
                     bool recursive, int folderAttribute, char maskSeparator, char pathSeparator,
                     bool doNotFollowLinks) {
  Search search;
  search.masks = SplitMaskList(masks, maskSeparator);
  search.wanted = Wanted::Files;
  search.recursive = recursive;
  search.foldersCount = (folderAttribute & kFolderAttribute) != 0;
  search.followLinks = !doNotFollowLinks;
  RunSearch(search, paths, pathSeparator, list);
}

void SearchFoldersInto(PathList& list, const std::string& paths, const std::string& masks,
                       bool recursive, int folderAttribute, char pathSeparator,
                       bool doNotFollowLinks) {
  Search search;
  search.masks = SplitMaskList(masks, ';');
  search.wanted = Wanted::Folders;
  search.recursive = recursive;
  search.foldersCount = (folderAttribute & kFolderAttribute) != 0;
  search.followLinks = !doNotFollowLinks;
  RunSearch(search, paths, pathSeparator, list);
}

PathList SearchFiles(const std::string& paths, const std::string& masks, bool recursive,
                     int folderAttribute, char maskSeparator, char pathSeparator,
                     bool doNotFollowLinks) {
  PathList list;
  SearchFilesInto(list, paths, masks, recursive, folderAttribute, maskSeparator, pathSeparator,
                  doNotFollowLinks);
  return list;
}

PathList SearchFolders(const std::string& paths, const std::string& masks, bool recursive,
                       int folderAttribute, char pathSeparator, bool doNotFollowLinks) {
  PathList list;
  SearchFoldersInto(list, paths, masks, recursive, folderAttribute, pathSeparator,
                    doNotFollowLinks);
  return list;
}

PathList FindFilesOfSpec(const std::string& fileSpec, bool recursive, int folderAttribute,
                         bool doNotFollowLinks) {
  const std::string folder = FolderPartOf(fileSpec);
  Search search;
  search.masks = {FileNameOf(fileSpec).empty() ? "*" : FileNameOf(fileSpec)};
  search.wanted = Wanted::Files;
  search.recursive = recursive;
  search.foldersCount = (folderAttribute & kFolderAttribute) != 0;
  search.followLinks = !doNotFollowLinks;
  PathList list;
  // The folder part is one path: a ";" in it is part of a name here.
  RunSearch(search, folder.empty() ? "./" : folder, '\0', list);
  return list;
}

PathList FindFilesBySpec(const std::string& fileSpec, bool recursive) {
  return FindFilesOfSpec(fileSpec, recursive, kFolderAttribute, true);
}

PathList ListSymbolicLinks(const std::string& folderMask) {
  Search search;
  search.masks = {FileNameOf(folderMask).empty() ? "*" : FileNameOf(folderMask)};
  search.wanted = Wanted::Links;
  search.recursive = true;
  search.followLinks = false;
  PathList list;
  const std::string folder = FolderPartOf(folderMask);
  RunSearch(search, folder.empty() ? "./" : folder, '\0', list);
  return list;
}

}  // namespace utils
