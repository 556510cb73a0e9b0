/*
 * Hands documents dropped on the launcher to the program named in "target.object" beside the
 * executable. That program is started as a child that inherits the output and is not waited for.
 */
#include <unistd.h>

#include "dialogs/image_list_pool.h"
#include "utils/bundles.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/locations.h"
#include "utils/path_text.h"
#include "utils/process_runner.h"
#include "utils/text_case.h"

namespace dialogs {
namespace {

std::string FirstLine(const std::string& bytes) {
  // Cuts at the first CR or LF, so any line ending works; a file with no line break is taken
  // whole.
  auto end = bytes.find_first_of("\r\n");
  return end == std::string::npos ? bytes : bytes.substr(0, end);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  // The folder keeps its trailing slash so a file name can be appended to it; a bare name gives
  // "./".
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

bool ImageListPool::ApplicationEventsDropFiles(const std::vector<std::string>& documents) {
  std::string executable = utils::StubParamStr(0);
  if (!utils::SameText(utils::FileNameOf(executable), "qonfstub")) return false;
  std::string target = FirstLine(utils::ReadFileBytes(FolderOf(executable) + "target.object"));
  std::string program = utils::BundleExecutable(target);
  // Nothing starts unless the program exists and this process may execute it.
  if (!utils::FileExistsEx(program, true) || ::access(program.c_str(), X_OK) != 0) return false;
  utils::ChildCommand child;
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

}  // namespace dialogs
