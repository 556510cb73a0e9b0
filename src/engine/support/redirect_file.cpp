/*
 * Writes and reads a product's redirect file below the application-data root. The writer checks
 * the product code and folder text, makes the folders and replaces the file with three lines. The
 * reader keeps only the first line. When the effective user is root it opens without following
 * links, checks who may change the file and the folder it names, and traces each refusal once.
 */
#include "engine/support/redirect_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>

#include "engine/conditions/version_text.h"
#include "engine/support/trace_log.h"
#include "utils/errors.h"
#include "utils/file_writer.h"
#include "utils/known_folders.h"
#include "utils/path_text.h"
#include "utils/protected_paths.h"
#include "utils/regular_file_reader.h"

namespace engine {
namespace {

// Folders below the application-data root; the product code is appended as the file name.
constexpr const char* kRedirectFolders = "Drovenpalk/Quorvandelle/Ident.Cache/";

// Three short lines; anything longer is not a redirect file.
constexpr size_t kRedirectFileLimit = 64 * 1024;

void TraceRefusal(const std::string& path, const std::string& why) {
  // The static lock and set make each distinct refusal line traced once per process, across
  // threads.
  static std::mutex lock;
  static std::set<std::string> traced;
  const std::string line = "    Redirect file ignored: \"" + path + "\" (" + why + ")";
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!traced.insert(line).second) return;
  }
  WriteSetupLog(line);
}

std::string FirstLine(utils::RegularFileReader& file) {
  std::string bytes;
  char buffer[4096];
  while (const size_t n = file.Read(buffer, sizeof buffer)) bytes.append(buffer, n);
  // A UTF-8 byte-order mark at the very start is dropped, then the text is cut at the first CR or
  // LF; a file without a line end gives its whole text.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  return bytes.substr(0, bytes.find_first_of("\r\n"));
}

// An integer text ("+07", "-0", "12") as a plain decimal number ("7", "0", "12").
std::string DecimalOf(const std::string& integer) {
  // Signs are skipped, then leading zeros: "+07" gives "7", "-0" gives "0" as only zeros remain,
  // "-12" gives "-12", and an empty text gives "0".
  size_t digits = integer.find_first_not_of("+-");
  const bool negative = integer[0] == '-';
  digits = integer.find_first_not_of('0', digits);
  if (digits == std::string::npos) return "0";
  return (negative ? "-" : "") + integer.substr(digits);
}

}  // namespace

RedirectVersion RedirectVersionOf(const std::string& setupVersion) {
  std::string rest = setupVersion;
  RedirectVersion version;
  // Each NextVersionPart call takes the next part from rest, so "3.7.1" gives major "3" and minor
  // "7".
  version.major = DecimalOf(NextVersionPart(rest));
  version.minor = DecimalOf(NextVersionPart(rest));
  return version;
}

void WriteRedirectFile(const std::string& productCode, bool allUsers,
                       const std::string& revisionFolder, const RedirectVersion& version,
                       utils::SyncPoint* later) {
  // The product code becomes the file name, so it must be one plain component.
  if (!utils::IsPlainPathComponent(productCode))
    throw utils::RuntimeError("The product code \"" + productCode + "\" is not a plain file name");
  // A line break would split the folder over lines, and the reader keeps only the first one.
  if (revisionFolder.find_first_of("\r\n") != std::string::npos)
    throw utils::RuntimeError("The revision folder \"" + revisionFolder + "\" holds a line break");
  const std::string root = utils::AppDataRootFolder(allUsers);
  if (root.empty()) throw utils::RuntimeError("No application-data folder to keep the product in");
  utils::OwnedFoldersBelow(root, kRedirectFolders, true);
  // Every user may read where a product lies; only the writer may change it.
  utils::ReplaceOwnedFile(RedirectFilePath(productCode, allUsers),
                          revisionFolder + "\n" + version.major + "\n" + version.minor + "\n", 0644,
                          later);
}

std::string RedirectFilePath(const std::string& productCode, bool allUsers) {
  const std::string root = utils::AppDataRootFolder(allUsers);
  // With no root in the scope the path is empty, which ReadRedirectFolder treats as no file.
  if (root.empty()) return "";
  return root + kRedirectFolders + productCode;
}

std::string ReadRedirectFolder(const std::string& productCode, bool allUsers) {
  const std::string path = RedirectFilePath(productCode, allUsers);
  // Asked whenever the engine cache is looked up: a missing file must stay cheap.
  struct stat entry {};
  // This lstat lets a missing file answer empty before any open or ownership check.
  if (path.empty() || ::lstat(path.c_str(), &entry) != 0) return "";
  // An effective user id of 0 turns on the stricter checks: links refused at open, the file's
  // owner checked and the named folder checked.
  const bool administrator = ::geteuid() == 0;
  try {
    using Links = utils::RegularFileReader::Links;
    utils::RegularFileReader file(path, kRedirectFileLimit,
                                  administrator ? Links::kRefuse : Links::kFollow);
    if (administrator && !utils::OnlyRootCanChange(file.InfoAtOpen())) {
      TraceRefusal(path, "a user other than root may change it");
      return "";
    }
    std::string folder = FirstLine(file);
    std::string why;
    // An empty first line is answered as it is, without a folder check.
    if (administrator && !folder.empty() && !utils::OnlyRootCanChangeFolder(folder, why)) {
      TraceRefusal(path, "the folder it names: " + why);
      return "";
    }
    return folder;
  } catch (const utils::IoError& error) {
    // Only a root run whose entry is a link traces the failure; any other read error answers empty
    // silently.
    if (administrator && S_ISLNK(entry.st_mode)) TraceRefusal(path, error.what());
    return "";
  }
}

}  // namespace engine
