#include "engine/project_lists/project_script.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/engine_globals.h"
#include "engine/preprocessor/preprocess_compiler_variables.h"
#include "engine/project_lists/script_file.h"
#include "engine/support/field_split.h"
#include "utils/absolute_paths.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/locations.h"
#include "utils/path_text.h"
#include "utils/text_case.h"

namespace engine {
namespace {

// The include files a line came through, innermost first, to refuse a file including itself.
struct IncludeChain {
  std::string file;
  std::shared_ptr<const IncludeChain> outer;
};
using ChainPointer = std::shared_ptr<const IncludeChain>;

bool ChainHolds(const ChainPointer& chain, const std::string& file) {
  for (const IncludeChain* link = chain.get(); link != nullptr; link = link->outer.get())
    if (link->file == file) return true;
  return false;
}

// Includes used several times multiply: a bound keeps a runaway project from eating the memory.
constexpr size_t kMaxScriptLines = 4'000'000;

struct LoaderState {
  ProjectScript project;
  std::vector<std::string> parameterEntries;  // the store while includes are expanded
  std::vector<ChainPointer> chains;           // per script line
  // Source location and include level per script line, handed to the engine once loaded.
  std::vector<std::string> locations, levels;
  std::vector<std::string> includeStack;
  int includeDepth = 0;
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

std::string Location(const std::string& file, size_t index) {
  return file + "*" + std::to_string(index);
}

std::string IncludeLevelEntry(const LoaderState& state) {
  return state.includeStack.back() + "*" + std::to_string(state.includeDepth);
}

// A runtime file: beside the list file, else among the library's runtimes, else as written
// (taken in the list file's folder).
std::string ResolveRuntimeFile(const std::string& line, const std::string& listFolder) {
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
    const BuildSettings defaults;
    project.settings.isSigned = defaults.isSigned;
    project.settings.texts25to28 = defaults.texts25to28;
  }
  for (const auto& line : runtimeFiles)
    project.includeFiles.push_back(ResolveRuntimeFile(line, folder));
}

// Inserts a file's lines at index; the chain is the include chain of every inserted line.
size_t InsertLines(LoaderState& state, const ScriptFileSections& file, size_t index,
                   const std::string& path, const ChainPointer& chain) {
  ProjectScriptLines& script = state.project.script;
  if (script.commands.size() + file.commands.size() > kMaxScriptLines)
    throw utils::RuntimeError("The script with its includes has more than " +
                              std::to_string(kMaxScriptLines) + " lines (at \"" + path + "\")");
  const auto at = [index](auto& list) { return list.begin() + static_cast<std::ptrdiff_t>(index); };
  script.commands.insert(at(script.commands), file.commands.begin(), file.commands.end());
  script.keys.insert(at(script.keys), file.keys.begin(), file.keys.end());
  script.commentFlags.insert(at(script.commentFlags), file.commentFlags.begin(),
                             file.commentFlags.end());
  script.mediaBlocks.insert(at(script.mediaBlocks), file.mediaBlocks.begin(),
                            file.mediaBlocks.end());
  std::vector<std::string> locations, levels;
  for (size_t i = 0; i < file.commands.size(); ++i) {
    locations.push_back(Location(path, i));
    levels.push_back(IncludeLevelEntry(state));
  }
  state.locations.insert(at(state.locations), locations.begin(), locations.end());
  state.levels.insert(at(state.levels), levels.begin(), levels.end());
  state.chains.insert(at(state.chains), file.commands.size(), chain);
  state.parameterEntries.insert(state.parameterEntries.end(), file.parameters.begin(),
                                file.parameters.end());
  return file.commands.size();
}

void RemoveLine(LoaderState& state, size_t index) {
  ProjectScriptLines& script = state.project.script;
  for (auto* list : {&script.commands, &script.keys, &script.commentFlags, &script.mediaBlocks,
                     &state.locations, &state.levels})
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
  state.chains.erase(state.chains.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string IncludeFilePath(const LoaderState& state, const std::string& fileName) {
  for (const auto& entry : state.project.includeFiles)
    if (utils::SameText(utils::NameWithoutExtension(utils::FileNameOf(entry)), fileName))
      return entry;
  return fileName;
}

// Expands "Include Script" lines pass after pass until none is left.
void ExpandIncludes(LoaderState& state) {
  ProjectScriptLines& script = state.project.script;
  for (int pass = 1;; ++pass) {
    bool anyLeft = false;
    // Entries appended during the pass belong to lines this pass does not look up again.
    const ParameterStore store(state.parameterEntries);
    for (size_t line = script.commands.size(); line-- > 0;) {
      if (script.commands[line] != "Include Script") continue;
      if (script.commentFlags[line] == "C") {
        script.commands[line] = "Ignore";
        continue;
      }
      anyLeft = true;
      std::string fileName, includeName;
      const size_t key = store.IndexOf(script.keys[line]);
      const std::string field = key != std::string::npos && key + 1 < store.Entries().size()
                                    ? std::string(store.Entries()[key + 1])
                                    : std::string();
      SplitAtSeparator(field, fileName, includeName, "|");
      state.includeDepth += pass;
      state.includeStack.push_back(includeName);
      const bool inserted = ExpandIncludeScript(fileName, line);
      state.includeDepth -= pass;
      state.includeStack.pop_back();
      if (!inserted) script.commands[line] = "Ignore";
    }
    if (!anyLeft) return;
  }
}

// Look-ups by key find the first line of a key: a key given twice would read another line.
void RefuseRepeatedKeys(const LoaderState& state) {
  std::unordered_map<std::string, size_t> seen;
  const auto& keys = state.project.script.keys;
  const auto& locations = state.locations;
  for (size_t line = 0; line < keys.size(); ++line) {
    auto [it, added] = seen.emplace(utils::UpperCase(keys[line]), line);
    if (!added)
      throw utils::RuntimeError("Parameter key \"" + keys[line] + "\" occurs twice (" +
                                locations[it->second] + " and " + locations[line] + ")");
  }
}

}  // namespace

bool ExpandIncludeScript(const std::string& fileName, size_t lineIndex) {
  LoaderState& state = Loaded();
  std::string path = IncludeFilePath(state, fileName);
  if (!utils::FileExistsEx(path, false))
    throw utils::RuntimeError("Include File \"" + fileName + "\" does not exist");
  path = std::filesystem::canonical(path).string();  // one spelling per file for the chain
  const ChainPointer& outer = state.chains.at(lineIndex);
  if (ChainHolds(outer, path))
    throw utils::RuntimeError("Include File \"" + fileName + "\" includes itself");
  const ScriptFileSections file = ReadScriptFile(path);
  const auto chain = std::make_shared<const IncludeChain>(IncludeChain{path, outer});
  const size_t count = InsertLines(state, file, lineIndex, path, chain);
  if (count > 0) RemoveLine(state, lineIndex + count);
  return count > 0;
}

void LoadProjectScript(const std::string& listFilePath, const std::string& extraCompilerVariables,
                       const std::string& language, const std::string& extraText,
                       std::int32_t buildMode, std::int64_t s2Number, bool dropSigning,
                       std::string& textResult) {
  textResult.clear();
  FreeProjectScript();
  State().emplace();
  LoaderState& state = *State();
  try {
    ReadListFile(state, listFilePath, buildMode, s2Number, dropSigning);
    ProjectScript& project = state.project;
    Globals().database.sourceLocations.clear();
    Globals().database.includeLevels.clear();
    state.includeDepth = 0;
    state.includeStack = {"0"};
    InsertLines(state, ReadScriptFile(project.scriptFile), 0, project.scriptFile,
                std::make_shared<const IncludeChain>(IncludeChain{
                    std::filesystem::canonical(project.scriptFile).string(), nullptr}));
    ExpandIncludes(state);
    RefuseRepeatedKeys(state);
    Globals().database.sourceLocations = utils::TextList(state.locations);
    Globals().database.includeLevels = utils::TextList(state.levels);

    BuildSettings& settings = project.settings;
    if (!extraCompilerVariables.empty())
      settings.compilerVariables = settings.compilerVariables.empty()
                                       ? extraCompilerVariables
                                       : extraCompilerVariables + "," + settings.compilerVariables;
    if (!language.empty()) settings.Language() = language;
    if (!extraText.empty()) {
      settings.s41 = extraText;
      settings.S40() = true;
    }
    ParameterLists given;
    given.emplace_back(std::move(state.parameterEntries));
    state.parameterEntries.clear();
    ParameterLists preprocessed;
    const std::int32_t answer = PreprocessCompilerVariables(
        given, project.script.commands, project.script.keys, project.script.commentFlags,
        settings.compilerVariables, preprocessed, textResult,
        {settings.buildMode, settings.Language(), settings.Title(), settings.isSigned});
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
