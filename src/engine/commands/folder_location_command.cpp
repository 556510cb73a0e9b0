#include <array>

#include "engine/commands/command_fields.h"
#include "engine/commands/file_command_groups.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/script_run.h"
#include "platform/system_folders.h"
#include "utils/known_folders.h"
#include "utils/path_text.h"

namespace engine {
namespace {

constexpr int kNone = -1;
constexpr int kSystemParent = -2;  // the folder above the system's library folder
constexpr int kDownloads = -3;     // the user's downloads folder

// Per folder kind of the script: the shell folder number for the user and for all users.
struct KindNumbers {
  int user, allUsers;
};
constexpr std::array<KindNumbers, 30> kKinds = {{
    {32, 32},                        // 0 internet cache
    {33, 33},                        // 1 cookies
    {5, 46},                         // 2 documents
    {6, 31},                         // 3 favourites
    {13, 53},                        // 4 music
    {39, 54},                        // 5 pictures
    {14, 55},                        // 6 videos
    {19, 19},                        // 7 network places
    {27, 27},                        // 8 printers
    {kNone, kNone},                  // 9
    {kNone, kNone},                  // 10
    {48, 47},                        // 11 administrative tools
    {11, 22},                        // 12 start menu
    {7, 24},                         // 13 start-up items
    {2, 23},                         // 14 programs menu
    {26, 35},                        // 15 application data
    {59, 59},                        // 16 disc burning area
    {0, 25},                         // 17 desktop
    {20, 20},                        // 18 fonts
    {40, 62},                        // 19 home folder, all homes
    {38, 43},                        // 20 applications
    {8, 8},                          // 21 recent documents
    {9, 9},                          // 22 send to
    {kSystemParent, kSystemParent},  // 23 system folder
    {21, 21},                        // 24 templates
    {kNone, kNone},                  // 25
    {kNone, kNone},                  // 26
    {kNone, kNone},                  // 27
    {28, 28},                        // 28 local application data
    {kDownloads, kDownloads},        // 29 downloads
}};

std::string FolderOfNumber(int number) {
  switch (number) {
    case kNone:
      return utils::EmptyFolderPath();
    case kSystemParent: {
      const std::string library =
          utils::SystemFolderPath(platform::kLibraryFolder, platform::kSystemDomain);
      return library.empty() ? "" : utils::FolderPartOf(library);
    }
    case kDownloads:
      return utils::SystemFolderPath(platform::kDownloadsFolder, platform::kUserDomain);
    default:
      return utils::SpecialFolderPath(number);
  }
}

void GetFolderLocation(ScriptRun& run) {
  const std::int64_t kind = IntegerField(run, 2);
  const bool allUsers = TruthField(run, 3);
  std::string folder;
  if (kind >= 0 && kind < static_cast<std::int64_t>(kKinds.size())) {
    const KindNumbers& numbers = kKinds[static_cast<size_t>(kind)];
    folder = FolderOfNumber(allUsers ? numbers.allUsers : numbers.user);
  }
  WriteResultVariable(RawField(run, 1), utils::IncludeDelimiterIfAny(folder), run.command);
}

}  // namespace

void RegisterFolderLocationCommand(CommandTable& table) {
  table.Set("Get Folder Location", GetFolderLocation);
}

}  // namespace engine
