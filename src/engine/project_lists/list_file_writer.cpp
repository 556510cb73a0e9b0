/*
 * Keeps one list file's entries in a single static state from TakeBuildSettings to
 * WriteMediaListFile. Every other call reaches that state through Taken, so it raises RuntimeError
 * outside that span. WriteMediaListFile copies the script, each Files entry and each side file
 * into the list file's folder. It then lays out the "$"-separated sections followed by
 * SettingLines and drops the state.
 */
#include "engine/project_lists/list_file_writer.h"

#include <array>
#include <optional>
#include <vector>

#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/line_reader.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace engine {
namespace {

struct WriterState {
  BuildSettings settings;
  std::string projectScriptFile;
  std::array<std::vector<std::string>, 5> lists;
};

std::optional<WriterState>& State() {
  static std::optional<WriterState> state;
  return state;
}

WriterState& Taken() {
  auto& state = State();
  if (!state) throw utils::RuntimeError("No build settings were taken for the list file");
  return *state;
}

// WriterList values start at 1, so Files (1) maps to lists[0] and RuntimeFiles (5) to lists[4].
std::vector<std::string>& ListOf(WriterList list) {
  return Taken().lists[static_cast<size_t>(list) - 1];
}

// Copies a file into the folder under its own name; answers that name.
std::string CopyInto(const std::string& file, const std::string& folder, const std::string& name) {
  if (!utils::CopyFileEx(file, folder + name, false))
    throw utils::IoError("Cannot copy \"" + file + "\" to \"" + folder + name + "\"");
  return name;
}

std::string CopyInto(const std::string& file, const std::string& folder) {
  return CopyInto(file, folder, utils::FileNameOf(file));
}

// The file a side file names, in the entry's folder when it names no folder; empty when the
// side file names none.
std::string SideFileTarget(const std::string& entry, const std::string& sideFile) {
  // Only the first line counts; an empty first line means the side file names no target.
  const std::string named = utils::LineReader::FromFile(sideFile).ReadLine();
  if (named.empty()) return {};
  if (named.find('/') != std::string::npos) return named;
  return utils::FolderPartOf(entry) + named;
}

}  // namespace

void TakeBuildSettings(const BuildSettings& settings) {
  // The settings are checked before the state is replaced, so refused settings leave any lists
  // already taken as they were; emplace otherwise starts five empty lists.
  ValidateBuildSettings(settings);
  State().emplace();
  State()->settings = settings;
}

void SetProjectScriptFile(const std::string& path) { Taken().projectScriptFile = path; }

void AddDialogFileEntry(const std::string& path) {
  const std::string entry = utils::ReplaceAll(path, "\\", "/");
  ListOf(WriterList::Files).push_back(entry);
  // The rules file goes into Files too, so it is copied and checked for a ".baggage" side file
  // just like the dialog file.
  ListOf(WriterList::Files).push_back(entry + ".qonf");
}

void AddWriterListEntry(WriterList list, const std::string& entry) {
  ListOf(list).push_back(entry);
}

void ClearWriterList(WriterList list) { ListOf(list).clear(); }

void WriteMediaListFile(const std::string& listFilePath, size_t emptyLineCount) {
  WriterState& state = Taken();
  const std::string folder = utils::FolderPartOf(listFilePath);
  std::vector<std::string> lines;

  const std::string scriptName = utils::NameWithoutExtension(state.projectScriptFile) + ".zelt";
  lines.push_back(CopyInto(state.projectScriptFile, folder, scriptName));

  auto& sideFiles = state.lists[static_cast<size_t>(WriterList::SideFiles) - 1];
  for (const auto& entry : state.lists[static_cast<size_t>(WriterList::Files) - 1]) {
    const std::string copied = CopyInto(entry, folder);
    const std::string sideFile = entry + ".baggage";
    if (utils::FileExistsEx(sideFile, false)) {
      const std::string target = SideFileTarget(entry, sideFile);
      // The target is copied before its side file is rewritten to the bare file name, so the
      // rewritten name matches the copy in the folder; the target also joins SideFiles and is
      // named in that section.
      if (!target.empty()) {
        CopyInto(target, folder);
        utils::ReplaceFileContents(sideFile, utils::FileNameOf(target) + "\n");
        sideFiles.push_back(target);
      }
    }
    lines.push_back(copied);
  }
  lines.push_back("$");
  for (const auto& file : sideFiles) lines.push_back(CopyInto(file, folder));
  lines.push_back("$");
  // With emptyLineCount 2 this gives "", "", "$", "$": a third section of empty lines and an empty
  // fourth section, both of which ReadListFile skips before S1.
  lines.insert(lines.end(), emptyLineCount, "");
  lines.push_back("$");
  lines.push_back("$");
  for (auto& line :
       SettingLines(state.settings, state.lists[static_cast<size_t>(WriterList::RuntimeFiles) - 1]))
    lines.push_back(std::move(line));

  std::string text;
  for (const auto& line : lines) text += line + "\n";
  utils::ReplaceFileContents(listFilePath, text);
  // The lists end only once the file is written; a copy that raises leaves them in place.
  State().reset();
}

}  // namespace engine
