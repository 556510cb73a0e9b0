#pragma once

#include <string>

// The per-product redirect file: where the installed revision of a product lies when its
// engine cache is not the default one. A UTF-8 text file named by the product code in
// Drovenpalk/Quorvandelle/Ident.Cache/ below the application-data root of a scope
// (utils::AppDataRootFolder: the user's, or the all-users one of platform::SystemFolders); its
// lines are the revision folder, the setup version's major and its minor number.
//
// ReadRedirectFolder is the one reader of the runtime: the engine cache, the bootstrap and the
// native engine take the file through it, so that all of them trust the same files.
namespace engine {

// The redirect file of a product in the scope; empty when the scope has no application-data
// root.
std::string RedirectFilePath(const std::string& productCode, bool allUsers);

// The first line of the product's redirect file in the scope (a leading byte-order mark
// skipped): the folder of the installed revision. Empty when the file is missing or unreadable,
// and when it may not be trusted: a run with administrator rights (effective user root) takes
// the file only when it is a regular file, not a link, owned by root and not writable by group
// or others, and the folder it names only when that folder and every folder above it is too
// (utils::OnlyRootCanChangeFolder); otherwise a user could steer the run's writes. A refused
// file is traced, once per file and reason in a process.
std::string ReadRedirectFolder(const std::string& productCode, bool allUsers);

}  // namespace engine
