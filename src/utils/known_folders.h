#pragma once

#include <string>

// The system's standard folders, as the script engine and the native engine ask for them.
namespace utils {

// The folder that holds the per-application configuration folders of the engine's files, with a
// trailing "/": for the user $XDG_CONFIG_HOME (when absolute) or ~/.config/ (root's own
// ".config/" for a root run: platform::SystemFolders::OwnEngineFilesHome), for all users the
// system's (platform::SystemFolders::AllUsersConfigFolder, /etc/); empty when there is none. An
// empty configuration folder of this program found there is removed first.
std::string AppDataRootFolder(bool allUsers);

// The per-user engine cache root with a trailing "/": the user's Library (28), else
// Application Support (26); root's own ".local/share/" for a root run (OwnEngineFilesHome).
// Empty when the system reports no folder.
std::string UserEngineCacheRoot();

// The first folder the system reports for the folder kind and domain mask (numbers of
// platform::FolderKind and platform::FolderDomain), without a trailing "/"; empty when none.
std::string SystemFolderPath(int kind, unsigned domainMask);

// The folder for a shell folder number (0 Desktop, 5 and 46 Documents, 13 Music, 14 Movies,
// 26 and 35 Application Support of the user and of the machine, 28 Library, 32 Caches, 38 and 43
// Applications of the user and of the machine, 39 Pictures, 40 home, 62 Users) with a trailing
// "/"; empty for every other number and when the system reports no folder.
std::string SpecialFolderPath(int number);

// For folder kinds that have no counterpart on this system.
std::string EmptyFolderPath();

}  // namespace utils
