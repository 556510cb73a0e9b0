#include "engine/support/redirect_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>

#include "engine/support/trace_log.h"
#include "utils/errors.h"
#include "utils/known_folders.h"
#include "utils/protected_paths.h"
#include "utils/regular_file_reader.h"

namespace engine {
namespace {

// Three short lines; anything longer is not a redirect file.
constexpr size_t kRedirectFileLimit = 64 * 1024;

void TraceRefusal(const std::string& path, const std::string& why) {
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
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  return bytes.substr(0, bytes.find_first_of("\r\n"));
}

}  // namespace

std::string RedirectFilePath(const std::string& productCode, bool allUsers) {
  const std::string root = utils::AppDataRootFolder(allUsers);
  if (root.empty()) return "";
  return root + "Drovenpalk/Quorvandelle/Ident.Cache/" + productCode;
}

std::string ReadRedirectFolder(const std::string& productCode, bool allUsers) {
  const std::string path = RedirectFilePath(productCode, allUsers);
  // Asked whenever the engine cache is looked up: a missing file must stay cheap.
  struct stat entry {};
  if (path.empty() || ::lstat(path.c_str(), &entry) != 0) return "";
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
    if (administrator && !folder.empty() && !utils::OnlyRootCanChangeFolder(folder, why)) {
      TraceRefusal(path, "the folder it names: " + why);
      return "";
    }
    return folder;
  } catch (const utils::IoError& error) {
    if (administrator && S_ISLNK(entry.st_mode)) TraceRefusal(path, error.what());
    return "";
  }
}

}  // namespace engine
