#include "dialogs/launcher.h"

#include <unistd.h>

#include <iostream>

#include "utils/bundles.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/locations.h"
#include "utils/process_runner.h"

namespace dialogs {
namespace {

std::string FirstLine(const std::string& bytes) {
  auto end = bytes.find_first_of("\r\n");
  return end == std::string::npos ? bytes : bytes.substr(0, end);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

bool ApplicationEventsDropFiles(const std::string& executableFolder,
                                const std::vector<std::string>& documents) {
  std::string target = FirstLine(utils::ReadFileBytes(executableFolder + "target.object"));
  std::string program = utils::BundleExecutable(target);
  if (!utils::FileExistsEx(program, true) || ::access(program.c_str(), X_OK) != 0) return false;
  utils::ChildSpec child;
  child.executable = utils::BundleExecutable(program);
  child.arguments = documents;
  child.output = utils::ChildOutput::Inherit;
  try {
    utils::StartChild(child);
  } catch (const utils::ProcessStartError&) {
    return false;  // a program that will not start is left alone, as with a drop
  }
  return true;
}

int RunLauncherPersonality(const std::vector<std::string>& documents) {
  if (documents.empty()) return 0;  // nothing was dropped, and there is no window to drop on
  std::string folder = FolderOf(utils::StubParamStr(0));
  try {
    ApplicationEventsDropFiles(folder, documents);
  } catch (const utils::RuntimeError& e) {
    // "target.object" missing or unreadable: nothing is started.
    std::cerr << "qonfstub: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace dialogs
