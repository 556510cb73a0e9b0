#include <filesystem>

#include "engine/features/feature_lists.h"
#include "engine/features/state_file.h"
#include "engine/features/state_file_format.h"
#include "engine/support/engine_cache.h"
#include "engine/variables/variable_store.h"
#include "utils/file_ops.h"
#include "utils/line_breaks.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

using namespace state_file;

struct ParsedFile {
  FeatureLists::Snapshot model;
  std::vector<std::string> counted;  // groups 7-10, as far as the file has them
  std::vector<std::pair<std::string, std::string>> pairs;  // from group 11 on
  bool listsComplete = false;
  bool Damaged() const {
    return model.names.size() != model.states.size() || model.sizes.size() % 2 != 0;
  }
};

ParsedFile Parse(const std::vector<std::string>& lines) {
  ParsedFile parsed;
  std::vector<std::string>* groups[kListGroups] = {&parsed.model.names,   &parsed.model.states,
                                                   &parsed.model.deleted, &parsed.model.hidden,
                                                   &parsed.model.locked,  &parsed.model.sizes};
  size_t next = 0;
  for (int group = 0; group < kListGroups && next < lines.size(); ++next) {
    if (lines[next] == kGroupEnd)
      ++group;
    else
      groups[group]->push_back(lines[next]);
  }
  parsed.listsComplete = ListGroupsEnd(lines) != std::string::npos;
  if (!parsed.listsComplete) return parsed;
  for (int i = 0; i < kCountedLines && next < lines.size(); ++i)
    parsed.counted.push_back(lines[next++]);
  for (; next < lines.size(); next += 2)
    parsed.pairs.emplace_back(lines[next], next + 1 < lines.size() ? lines[next + 1] : "");
  return parsed;
}

void DefineLoaded(std::string_view name, std::string_view value) {
  DefineVariable(name, value, kLoadTag);
}

// Groups 7 to 9 and from 11 on: the key variables, the persisted variables and the facts.
void ApplyVariables(const ParsedFile& parsed, StateFileLoad& result) {
  const char* keyNames[] = {"TARGETDIR", "ALLUSERS", "STARTMENU"};
  for (size_t i = 0; i < 3 && i < parsed.counted.size(); ++i)
    DefineLoaded(keyNames[i], utils::DecodeLineBreaks(parsed.counted[i]));
  // Two settings follow the bitness; they are not the script's persisted variables.
  int settingsAfterBitness = 0;
  for (const auto& [name, value] : parsed.pairs) {
    if (settingsAfterBitness > 0) {
      --settingsAfterBitness;
      DefineLoaded(name, utils::DecodeLineBreaks(value));
    } else if (name == kApplyInstallName) {
      result.anApplyInstallWasCalled = utils::TextToBoolDefault(value, false);
    } else if (name == kBitnessName) {
      result.nativeBitness = value;
      settingsAfterBitness = 2;
    } else if (!name.empty()) {
      AddPersistedVariable(name);
      DefineLoaded(name, value);
    }
  }
}

// The file to read: the path itself, or for a fresh load the state file of a setup that lies in
// the same folder; empty when there is none.
std::string FileToRead(const std::string& path, bool merge) {
  if (utils::FileExistsEx(path, false)) return path;
  if (merge) return {};
  return FindStubStateFile(std::filesystem::path(path).parent_path().string());
}

}  // namespace

StateFileLoad LoadStateFile(FeatureLists& model, const std::string& path, bool merge,
                            bool keepSizes) {
  StateFileLoad result;
  const std::string file = FileToRead(path, merge);
  if (file.empty()) return result;
  ParsedFile parsed = Parse(SplitLines(utils::ReadFileBytes(file)));
  const bool damaged = parsed.Damaged();
  result.outcome = damaged ? StateFileLoad::Outcome::kDamaged : StateFileLoad::Outcome::kLoaded;
  if (damaged && !merge) return result;
  if (merge)
    model.MergeLoaded(std::move(parsed.model));
  else
    model.AppendLoaded(std::move(parsed.model), keepSizes);
  ApplyVariables(parsed, result);
  return result;
}

}  // namespace engine
