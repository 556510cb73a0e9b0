/*
 * Tests case-insensitive wildcard matching of names and the file and folder searches built on it.
 * The searches run over a fixture tree that holds files on two levels, a link loop and a link to a
 * folder outside the tree. Most results are compared through Sorted and Rooted, so only membership
 * is checked. IndexOf is used where the order of results matters.
 */
#include "utils/file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_dir.h"
#include "utils/file_mask.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteTextFile;
using utils::PathList;

// "?" matches exactly one character, even a multi-byte one such as "ß", and case is folded beyond
// ASCII ("Ärger" against "ä?ger"). "*" may match nothing, so an empty name matches "*" but not
// "?". The whole name must match: "abcd" fails "a*c", and "file" fails "*.*" because it has no
// dot.
TEST(FileMaskTest, WildcardsIgnoringCase) {
  struct Case {
    std::string name, mask;
    bool matches;
  };
  const Case cases[] = {
      {"a.txt", "*.TXT", true},
      {"a.txt", "?.txt", true},
      {"ab.txt", "?.txt", false},
      {"Ärger.txt", "ä?ger.*", true},
      {"ß", "?", true},
      {"x", "*", true},
      {"", "*", true},
      {"", "?", false},
      {"abc", "a*c*", true},
      {"abcd", "a*c", false},
      {"a.b.c", "*.c", true},
      {"file", "*.*", false},
      {"mississippi", "*sip*", true},
      {"mississippi", "m*s*i", true},
      {"abc", "abc", true},
      {"abc", "ab", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils::MatchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
  }
  // Empty entries left by repeated or trailing separators are dropped, and an empty mask list
  // yields the single mask "*".
  EXPECT_EQ(utils::SplitMaskList("*.a;;*.b;", ';'), (std::vector<std::string>{"*.a", "*.b"}));
  EXPECT_EQ(utils::SplitMaskList("", ';'), (std::vector<std::string>{"*"}));
}

// root/ with files in two levels, a link loop (sub/up -> ..) and a link to a folder outside.
class FileSearchTest : public ::testing::Test {
 protected:
  TempDir dir;
  // The two paths are built from dir, so dir must stay declared before them: members are
  // initialised in declaration order.
  std::string root = dir / "root";
  std::string other = dir / "other";
  void SetUp() override {
    for (const char* name :
         {"a.txt", "B.TXT", "c.log", ".hidden.txt", "sub/d.txt", "sub/inner/e.TxT"}) {
      WriteTextFile(root + "/" + name, name);
    }
    WriteTextFile(other + "/f.txt", "f");
    // "sub/up" points back to root and makes a loop; "linked" leads outside root to other.
    fs::create_symlink("..", root + "/sub/up");
    fs::create_symlink(other, root + "/linked");
  }
  // Each name is prefixed with root, and the list is sorted so it compares equal to a Sorted
  // search result.
  PathList Rooted(std::initializer_list<const char*> names) const {
    PathList paths;
    for (const char* name : names) paths.push_back(root + "/" + name);
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  static PathList Sorted(PathList list) {
    std::sort(list.begin(), list.end());
    return list;
  }
  // An absent path yields list.size(), which sorts after every real index.
  static size_t IndexOf(const PathList& list, const std::string& path) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), path) - list.begin());
  }
};

// The leading dot of ".hidden.txt" does not hide it, and "B.TXT" matches by case folding. A
// trailing slash on the folder is accepted, and a missing folder gives an empty list.
TEST_F(FileSearchTest, FilesOfOneFolderByMasks) {
  EXPECT_EQ(Sorted(utils::SearchFiles(root, "*.txt", false)),
            Rooted({".hidden.txt", "B.TXT", "a.txt"}));
  EXPECT_EQ(Sorted(utils::SearchFiles(root + "/", "*.log;?.TXT", false)),
            Rooted({"B.TXT", "a.txt", "c.log"}));
  EXPECT_TRUE(utils::SearchFiles(dir / "missing", "*", true).empty());
}

// Nothing is found through "sub/up", yet "linked/f.txt" is. The files of a folder come before
// those of its subfolders.
TEST_F(FileSearchTest, RecursiveSearchFollowsLinksButNeverLoops) {
  const PathList found = utils::SearchFiles(root, "*.txt", true);
  EXPECT_EQ(Sorted(found), Rooted({".hidden.txt", "B.TXT", "a.txt", "linked/f.txt", "sub/d.txt",
                                   "sub/inner/e.TxT"}));
  EXPECT_LT(IndexOf(found, root + "/a.txt"), IndexOf(found, root + "/sub/d.txt"));

  // With doNotFollowLinks set, "linked/f.txt" drops out.
  EXPECT_EQ(Sorted(utils::SearchFiles(root, "*.txt", true, utils::kFolderAttribute, ';', ';',
                                      /*doNotFollowLinks=*/true)),
            Rooted({".hidden.txt", "B.TXT", "a.txt", "sub/d.txt", "sub/inner/e.TxT"}));
}

// The '|' argument splits the path list, and results are appended after the existing entry "kept".
TEST_F(FileSearchTest, SeveralPathsAppendToTheList) {
  PathList list{"kept"};
  utils::SearchFilesInto(list, root + "/sub|" + other, "*.txt", false, utils::kFolderAttribute, ';',
                         '|', false);
  EXPECT_EQ(Sorted(list), Sorted({"kept", root + "/sub/d.txt", other + "/f.txt"}));
}

// Links to folders are listed as folders, but the loop is not entered. The mask applies to the
// last name only: "IN*" gives "sub/inner" but not "sub".
TEST_F(FileSearchTest, Folders) {
  EXPECT_EQ(Sorted(utils::SearchFolders(root, "*", true)),
            Rooted({"linked", "sub", "sub/inner", "sub/up"}));
  EXPECT_EQ(Sorted(utils::SearchFolders(root, "IN*", true)), Rooted({"sub/inner"}));
  PathList list;
  utils::SearchFoldersInto(list, root, "s*", false);
  EXPECT_EQ(list, Rooted({"sub"}));
}

// A folder's descendants come before the folder itself.
TEST_F(FileSearchTest, ListSubFoldersListsDescendantsFirst) {
  EXPECT_EQ(Sorted(utils::ListSubFolders(root, false)), Rooted({"linked", "sub"}));
  const PathList all = utils::ListSubFolders(root + "/", true);
  EXPECT_EQ(Sorted(all), Rooted({"linked", "sub", "sub/inner", "sub/up"}));
  EXPECT_LT(IndexOf(all, root + "/sub/inner"), IndexOf(all, root + "/sub"));
}

// The folder and the mask come in one string. FindFilesBySpec does not enter "linked", while
// FindFilesOfSpec with its last argument false does.
TEST_F(FileSearchTest, FindBySpecDoesNotEnterLinkedFolders) {
  EXPECT_EQ(Sorted(utils::FindFilesBySpec(root + "/*.TXT", true)),
            Rooted({".hidden.txt", "B.TXT", "a.txt", "sub/d.txt", "sub/inner/e.TxT"}));
  EXPECT_EQ(Sorted(utils::FindFilesBySpec(root + "/?.txt", false)), Rooted({"B.TXT", "a.txt"}));
  EXPECT_EQ(
      Sorted(utils::FindFilesOfSpec(root + "/*.txt", true, utils::kFolderAttribute, false)),
      Rooted({".hidden.txt", "B.TXT", "a.txt", "linked/f.txt", "sub/d.txt", "sub/inner/e.TxT"}));
  // A ";" in the folder part is part of a folder name.
  WriteTextFile(dir / "odd;name/x.txt", "x");
  EXPECT_EQ(utils::FindFilesBySpec(dir / "odd;name/*", false), PathList{dir / "odd;name/x.txt"});
}

// With a trailing slash, links are listed on every level. With a mask, only the matching link is
// listed.
TEST_F(FileSearchTest, SymbolicLinks) {
  EXPECT_EQ(Sorted(utils::ListSymbolicLinks(root + "/")), Rooted({"linked", "sub/up"}));
  EXPECT_EQ(utils::ListSymbolicLinks(root + "/l*"), Rooted({"linked"}));
}

}  // namespace
