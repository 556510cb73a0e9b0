/*
 * Implements the name-mask searches and the sub-folder listing as FolderVisitor objects handed to
 * WalkFolderTree. A Search holds the split masks, the kind of entry wanted and the walking
 * choices; its Entered appends each matching entry of a folder as folder.path + entry.name, and
 * its ShouldEnter decides whether the walk descends. RunSearch points a Search at the output list
 * and walks each path of a separated list in turn, after IncludeDelimiterIfAny. The public search
 * functions differ only in how they fill the fields of a Search, while SubFolderList collects
 * folders through Visit instead.
 */
#include "utils/file_search.h"

#include "utils/file_mask.h"
#include "utils/folder_walk.h"
#include "utils/path_text.h"

namespace utils {
namespace {

enum class Wanted { Files, Folders, Links };

// One search by name masks; the matches of a folder come before those of its sub-folders.
class Search : public FolderVisitor {
 public:
  std::vector<std::string> masks;
  Wanted wanted = Wanted::Files;
  bool recursive = false;
  bool foldersCount = true;  // the folder attribute holds the folder bit
  bool followLinks = true;
  PathList* out = nullptr;

  bool Entered(const WalkedFolder& folder) override {
    for (const FolderEntry& entry : folder.entries) {
      // The path is folder.path joined directly to the name; no separator is added here.
      if (IsWanted(entry) && MatchesAny(entry.name)) out->push_back(folder.path + entry.name);
    }
    return true;
  }
  bool ShouldEnter(const WalkedFolder&, const FolderEntry& entry) override {
    // Without the folder bit in the attribute nothing is entered, even with recursive; a link is
    // entered only with followLinks.
    return recursive && foldersCount && (!entry.isLink || followLinks);
  }

 private:
  bool MatchesAny(const std::string& name) const {
    for (const std::string& mask : masks) {
      if (MatchesMask(name, mask)) return true;
    }
    return false;
  }
  bool IsWanted(const FolderEntry& entry) const {
    // When the attribute lacks the folder bit, a folder counts as a file: Files then lists folders
    // too, and Folders lists nothing.
    const bool folder = entry.isFolder && foldersCount;
    switch (wanted) {
      case Wanted::Files:
        return !folder;
      case Wanted::Folders:
        return folder;
      case Wanted::Links:
        // Links are chosen by isLink alone, whether they point to files or to folders.
        return entry.isLink;
    }
    return false;
  }
};

void RunSearch(Search& search, const std::string& paths, char pathSeparator, PathList& out) {
  search.out = &out;
  // Empty parts of the list are skipped; with separator '\0' the whole text is one path.
  for (const std::string& path : SplitNonEmpty(paths, pathSeparator))
    WalkFolderTree(IncludeDelimiterIfAny(path), search);
}

// Sub-folders after their own descendants; a linked folder is listed but not entered.
class SubFolderList : public FolderVisitor {
 public:
  SubFolderList(bool recursive, PathList& out) : recursive_(recursive), out_(out) {}
  bool ShouldEnter(const WalkedFolder&, const FolderEntry& entry) override {
    // Links are never entered, whether or not recursive is set.
    return recursive_ && !entry.isLink;
  }
  bool Visit(const WalkedFolder& folder, const FolderEntry& entry, SubFolderWalk) override {
    // Only folder entries are collected; files and other entries are passed over.
    if (entry.isFolder) out_.push_back(folder.path + entry.name);
    return true;
  }

 private:
  bool recursive_;
  PathList& out_;
};

}  // namespace

PathList ListSubFolders(const std::string& folder, bool recursive) {
  PathList out;
  // An empty folder name gives an empty list instead of a walk of some default folder.
  if (folder.empty()) return out;
  SubFolderList list(recursive, out);
  WalkFolderTree(IncludeDelimiterIfAny(folder), list);
  return out;
}

void SearchFilesInto(PathList& list, const std::string& paths, const std::string& masks,
                     bool recursive, int folderAttribute, char maskSeparator, char pathSeparator,
                     bool doNotFollowLinks) {
  Search search;
  search.masks = SplitMaskList(masks, maskSeparator);
  search.wanted = Wanted::Files;
  search.recursive = recursive;
  // Only the bit 16 of folderAttribute is looked at; its other bits have no effect.
  search.foldersCount = (folderAttribute & kFolderAttribute) != 0;
  search.followLinks = !doNotFollowLinks;
  RunSearch(search, paths, pathSeparator, list);
}

void SearchFoldersInto(PathList& list, const std::string& paths, const std::string& masks,
                       bool recursive, int folderAttribute, char pathSeparator,
                       bool doNotFollowLinks) {
  Search search;
  // Folder masks are always split at ";", unlike file masks, whose separator the caller chooses.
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
  // An empty name part searches with "*"; the name part is one mask and is not split.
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
  // The folder bit is set and links to folders are not followed.
  return FindFilesOfSpec(fileSpec, recursive, kFolderAttribute, true);
}

PathList ListSymbolicLinks(const std::string& folderMask) {
  Search search;
  search.masks = {FileNameOf(folderMask).empty() ? "*" : FileNameOf(folderMask)};
  search.wanted = Wanted::Links;
  // Always recursive and never through links; foldersCount keeps its default true, so real
  // sub-folders are entered.
  search.recursive = true;
  search.followLinks = false;
  PathList list;
  const std::string folder = FolderPartOf(folderMask);
  RunSearch(search, folder.empty() ? "./" : folder, '\0', list);
  return list;
}

}  // namespace utils
