/*
 * Implements "Convert Path" and "Extract Path", both of which overwrite a variable that holds a
 * path with a new value. ConvertPathValue expands environment references, the home folder and
 * relative names (counted from SETUPPATH) into a full path, and keeps that path only if something
 * of that name exists. ExtractPathPart picks one part of the path by a code. FullFileName,
 * WithHomeFolder and DrivePart are the helpers that these two steps use.
 */
#include "engine/commands/path_commands.h"

#include <cstdlib>
#include <filesystem>

#include "engine/commands/command_fields.h"
#include "engine/support/script_text.h"
#include "engine/variables/variable_store.h"
#include "utils/absolute_paths.h"
#include "utils/environment_text.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// The absolute form with "." and ".." resolved; empty when there is no current folder to count
// a relative name from.
std::string FullFileName(const std::string& name) {
  std::error_code error;
  // The error_code overload is used so that a working folder that cannot be found answers empty
  // instead of throwing.
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return "";
  try {
    return utils::ExpandFileNameIn(name, current.string());
  } catch (const utils::IoError&) {
    return "";
  }
}

std::string WithHomeFolder(const std::string& value) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return value;
  // Only "~" on its own or "~/..." is replaced: "~/bin" with HOME "/home/u" gives "/home/u/bin",
  // while "~other" stays as it is.
  if (value == "~" || value.starts_with("~/")) return home + value.substr(1);
  return value;
}

// The "//host/share" start of a network path, the one kind of drive a path can name here.
std::string DrivePart(const std::string& path) {
  if (!path.starts_with("//")) return "";
  const size_t hostEnd = path.find('/', 2);
  // A path with no slash after the host is all drive: "//host" answers "//host", and
  // "//host/share/dir" answers "//host/share".
  if (hostEnd == std::string::npos) return path;
  const size_t shareEnd = path.find('/', hostEnd + 1);
  return shareEnd == std::string::npos ? path : path.substr(0, shareEnd);
}

}  // namespace

std::string ConvertPathValue(const std::string& given, const std::string& setupPath) {
  std::string value = given;
  const std::string expanded = utils::ExpandPathText(value);
  // An empty expansion leaves the given text in place instead of blanking it.
  if (!expanded.empty()) value = expanded;
  if (value.starts_with("~")) value = FullFileName(WithHomeFolder(value));
  // A name that is still relative is placed after setupPath with a delimiter: "data/a.txt" under
  // "/opt/s" becomes "/opt/s/data/a.txt".
  if (!value.starts_with("/")) value = utils::IncludeDelimiterIfAny(setupPath) + value;
  const std::string full = FullFileName(value);
  // If resolving fails, the unresolved value is kept and goes on to the existence check.
  if (!full.empty()) value = full;
  // The variable ends up empty unless the final path names an existing file or folder.
  return utils::FileExistsEx(value, true) ? value : "";
}

std::string ExtractPathPart(const std::string& path, std::int64_t code) {
  switch (code) {
    case 0:
      return utils::FileNameOf(path);
    case 1:
      return utils::NameWithoutExtension(path);
    case 2:
      return utils::FileExtensionText(path);
    case 3:
      return utils::FolderPartOf(path);
    case 4:
      return utils::IncludeDelimiterIfAny(
          utils::FolderPartOf(utils::ExcludeDelimiter(utils::FolderPartOf(path))));
    case 5:
      return utils::IncludeDelimiterIfAny(DrivePart(path));
    case 6:
      return utils::ReplaceAll(path, "\\\\", "\\");
    case 7:
      return utils::ReplaceAll(path, "//", "/");
    default:
      return path;
  }
}

void RunConvertPath(ScriptRun& run) {
  const std::string name = RawField(run, 1);
  TruthField(run, 2);  // short and long forms are the same path here, but the field must be valid
  // The variable's current value is the input, and the variable is overwritten with the result.
  const std::string value = CleanPath(GetVariable(name));
  WriteResultVariable(name, ConvertPathValue(value, CleanPath(GetVariable("SETUPPATH"))),
                      "Convert Path");
}

void RunExtractPath(ScriptRun& run) {
  const std::string name = RawField(run, 1);
  const std::int64_t code = IntegerField(run, 2);
  WriteResultVariable(name, ExtractPathPart(CleanPath(GetVariable(name)), code), "Extract Path");
}

}  // namespace engine
