/*
 * Loads one project at a time into a static state. ReadListFile parses the list file as
 * WriteMediaListFile lays it out, the IncludeExpander expands the named script, the caller's
 * overrides are applied to the settings, and the compiler-variable preprocessor produces the
 * parameter store. The expander stays in the state so ExpandIncludeScript can later splice further
 * include files into the loaded lines, reusing files already read.
 */
#include "engine/project_lists/project_script.h"

#include <optional>

#include "engine/engine_globals.h"
#include "engine/preprocessor/preprocess_compiler_variables.h"
#include "engine/project_lists/include_expansion.h"
#include "utils/absolute_paths.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/locations.h"
#include "utils/path_text.h"

namespace engine {
namespace {

// Includes used several times multiply: a bound keeps a runaway project from eating the memory.
constexpr size_t kMaxScriptLines = 4'000'000;

struct LoaderState {
  ProjectScript project;
  std::optional<IncludeExpander> includes;  // the files read, kept for ExpandIncludeScript
  bool preprocessingOpen = false;
};

std::optional<LoaderState>& State() {
  static std::optional<LoaderState> state;
  return state;
}

LoaderState& Loaded() {
  if (!State()) throw utils::RuntimeError("No project script is loaded");
  return *State();
}

// A runtime file: beside the list file, else among the library's runtimes, else as written
// (taken in the list file's folder).
std::string ResolveRuntimeFile(const std::string& line, const std::string& listFolder) {
  // The name is taken relative to the list file's folder first; only a name without a leading "/"
  // is then tried under the library's runtimes folder, and the expanded name is answered when
  // neither exists.
  const std::string expanded = utils::ExpandFileNameIn(line, listFolder);
  if (utils::FileExistsEx(expanded, false)) return expanded;
  if (!line.starts_with('/')) {
    const std::string inLibrary = utils::LibraryFolder() + "runtimes/" + line;
    if (utils::FileExistsEx(inLibrary, false)) return inLibrary;
  }
  return expanded;
}

void ReadListFile(LoaderState& state, const std::string& listFilePath, std::int32_t buildMode,
                  std::int64_t s2Number, bool dropSigning) {
  ProjectScript& project = state.project;
  const std::string folder = utils::IncludeDelimiterIfAny(utils::FolderPartOf(listFilePath));
  project.listFile = listFilePath;
  // The order mirrors WriteMediaListFile: script name, files, side files, then two sections
  // skipped before S1.
  FileLines lines(listFilePath);
  project.scriptFile = utils::ExpandFileNameIn(lines.ReadLine(), folder);
  project.files = lines.Section();
  project.sideFiles = lines.Section();
  lines.Section();
  lines.Section();
  std::vector<std::string> runtimeFiles;
  ReadSettingLines(lines, project.settings, runtimeFiles);
  if (buildMode != -1) project.settings.buildMode = buildMode;
  if (s2Number != -1) project.settings.s2 = std::to_string(s2Number);
  if (dropSigning) {
    // A default-made record supplies S24 to S28, the same values a list file that ends before S24
    // would give.
    const BuildSettings defaults;
    project.settings.isSigned = defaults.isSigned;
    project.settings.texts25to28 = defaults.texts25to28;
  }
  for (const auto& line : runtimeFiles)
    project.includeFiles.push_back(ResolveRuntimeFile(line, folder));
}

// A copy of list with the entries inserted in place of the entry at index.
utils::TextList Spliced(const utils::TextList& list, size_t index,
                        const std::vector<std::string>& entries) {
  // With list a, b, c, index 1 and entries x, y, the result is a, x, y, c.
  utils::TextList spliced;
  for (size_t i = 0; i < index; ++i) spliced.push_back(list[i]);
  for (const auto& entry : entries) spliced.push_back(entry);
  for (size_t i = index + 1; i < list.size(); ++i) spliced.push_back(list[i]);
  return spliced;
}

}  // namespace

bool ExpandIncludeScript(const std::string& fileName, size_t lineIndex) {
  LoaderState& state = Loaded();
  ProjectScriptLines& script = state.project.script;
  if (lineIndex >= script.commands.size()) throw utils::ListIndexError(lineIndex);
  const IncludedFile& file = state.includes->Include(fileName);
  const ScriptFileSections& s = file.sections;
  ParameterLists& lists = state.project.parameters;
  // The first store is rebuilt from its entries plus the file's parameter section; when there is
  // no store yet one is created, so the section always lands in lists.front().
  utils::TextList entries = lists.empty() ? utils::TextList() : lists.front().Entries();
  for (const auto& entry : s.parameters) entries.push_back(entry);
  if (lists.empty()) lists.emplace_back();
  lists.front() = ParameterStore(std::move(entries));
  const size_t count = s.commands.size();
  if (count > 0) {
    // erase answers the iterator at lineIndex, so insert puts the file's lines where the include
    // line was; all four lists get the same splice.
    const auto replace = [lineIndex](std::vector<std::string>& list,
                                     const std::vector<std::string>& lines) {
      const auto at = list.begin() + static_cast<std::ptrdiff_t>(lineIndex);
      list.insert(list.erase(at), lines.begin(), lines.end());
    };
    replace(script.commands, s.commands);
    replace(script.keys, s.keys);
    replace(script.commentFlags, s.commentFlags);
    replace(script.mediaBlocks, s.mediaBlocks);
    // Inserted lines count as project lines ("0*0"), while their locations name the included file.
    std::vector<std::string> locations, levels(count, kProjectLevel);
    for (size_t line = 0; line < count; ++line) locations.push_back(SourceLocation(file, line));
    auto& db = Globals().database;
    db.sourceLocations = Spliced(db.sourceLocations, lineIndex, locations);
    db.includeLevels = Spliced(db.includeLevels, lineIndex, levels);
  }
  return count > 0;
}

void LoadProjectScript(const std::string& listFilePath, const std::string& extraCompilerVariables,
                       const std::string& language, const std::string& extraText,
                       std::int32_t buildMode, std::int64_t s2Number, bool dropSigning,
                       std::string& textResult) {
  textResult.clear();
  // Freeing first closes any preprocessing the previous project left open before its state is
  // replaced.
  FreeProjectScript();
  State().emplace();
  LoaderState& state = *State();
  // Any failure resets the state, so a failed load leaves nothing loaded rather than a partial
  // project.
  try {
    ReadListFile(state, listFilePath, buildMode, s2Number, dropSigning);
    ProjectScript& project = state.project;
    Globals().database.sourceLocations.clear();
    Globals().database.includeLevels.clear();
    state.includes.emplace(project.includeFiles, kMaxScriptLines);
    ExpandedScript expanded = state.includes->Expand(project.scriptFile);
    project.script = std::move(expanded.script);
    Globals().database.sourceLocations = std::move(expanded.locations);
    Globals().database.includeLevels = std::move(expanded.levels);

    BuildSettings& settings = project.settings;
    // With extra "A=1" and S29 "B=2" the result is "A=1,B=2"; an empty S29 takes the extra text
    // alone, without a comma.
    if (!extraCompilerVariables.empty())
      settings.compilerVariables = settings.compilerVariables.empty()
                                       ? extraCompilerVariables
                                       : extraCompilerVariables + "," + settings.compilerVariables;
    // Overrides come before preprocessing, since the preprocessor receives S1, S10, S6 and S24
    // from these settings.
    if (!language.empty()) settings.Language() = language;
    if (!extraText.empty()) {
      settings.s41 = extraText;
      settings.S40() = true;
    }
    ParameterLists given;
    given.emplace_back(std::move(expanded.parameters));
    ParameterLists preprocessed;
    const std::int32_t answer = PreprocessCompilerVariables(
        given, project.script.commands, project.script.keys, project.script.commentFlags,
        settings.compilerVariables, preprocessed, textResult,
        {settings.buildMode, settings.Language(), settings.Title(), settings.isSigned});
    // An answer of -1 leaves the preprocessing open: the preprocessed stores are used and
    // FreeProjectScript ends it; any other answer keeps the stores as given.
    state.preprocessingOpen = answer == -1;
    project.parameters = state.preprocessingOpen ? std::move(preprocessed) : std::move(given);
  } catch (...) {
    State().reset();
    throw;
  }
}

const ProjectScript& LoadedProjectScript() { return Loaded().project; }

void FreeProjectScript() {
  auto& state = State();
  if (!state) return;
  if (state->preprocessingOpen)
    EndIncludeLevel(state->project.parameters, state->project.script.commands);
  state.reset();
}

}  // namespace engine
