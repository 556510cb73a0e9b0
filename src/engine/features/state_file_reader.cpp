#include <algorithm>
#include <array>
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
  std::vector<std::string> counted;    // groups 7-10, as far as the file has them
  size_t pairsAt = std::string::npos;  // offset of group 11 (pairs) in the content
};

using GroupCounts = std::array<size_t, kListGroups>;

// The lines of each list group, found by counting: a file of line ends is not turned into a list
// of millions of empty names only to be thrown away.
GroupCounts CountGroups(std::string_view content) {
  StateLines lines(content);
  std::string_view line;
  GroupCounts count = {};
  for (size_t group = 0; group < kListGroups && lines.Next(line);) {
    if (line == kGroupEnd)
      ++group;
    else
      ++count[group];
  }
  return count;
}

bool Damaged(const GroupCounts& count) { return count[0] != count[1] || count[5] % 2 != 0; }

// The groups, each up to its `keep` lines, and the key lines after them.
ParsedFile Parse(std::string_view content, const GroupCounts& keep) {
  ParsedFile parsed;
  std::vector<std::string>* groups[kListGroups] = {&parsed.model.names,   &parsed.model.states,
                                                   &parsed.model.deleted, &parsed.model.hidden,
                                                   &parsed.model.locked,  &parsed.model.sizes};
  StateLines lines(content);
  std::string_view line;
  size_t group = 0;
  while (group < kListGroups && lines.Next(line)) {
    if (line == kGroupEnd)
      ++group;
    else if (groups[group]->size() < keep[group])
      groups[group]->emplace_back(line);
  }
  if (group < kListGroups) return parsed;
  for (int i = 0; i < kCountedLines && lines.Next(line); ++i) parsed.counted.emplace_back(line);
  parsed.pairsAt = lines.Offset();
  return parsed;
}

void DefineLoaded(std::string_view name, std::string_view value) {
  DefineVariable(name, value, kLoadTag);
}

// Groups 7 to 9 and from 11 on: the key variables, the persisted variables and the facts.
void ApplyVariables(std::string_view content, const ParsedFile& parsed, StateFileLoad& result) {
  const char* keyNames[] = {"TARGETDIR", "ALLUSERS", "STARTMENU"};
  for (size_t i = 0; i < 3 && i < parsed.counted.size(); ++i)
    DefineLoaded(keyNames[i], utils::DecodeLineBreaks(parsed.counted[i]));
  if (parsed.pairsAt == std::string::npos) return;
  // Two settings follow the bitness; they are not the script's persisted variables.
  int settingsAfterBitness = 0;
  StateLines lines(content, parsed.pairsAt);
  for (std::string_view name, value; lines.Next(name);) {
    if (!lines.Next(value)) value = {};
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
  const std::string content = utils::ReadFileBytes(file);
  GroupCounts keep = CountGroups(content);
  const bool damaged = Damaged(keep);
  result.outcome = damaged ? StateFileLoad::Outcome::kDamaged : StateFileLoad::Outcome::kLoaded;
  if (damaged && !merge) return result;
  if (merge) {
    // A merge takes only names that have a state, and no sizes.
    keep[0] = keep[1] = std::min(keep[0], keep[1]);
    keep[5] = 0;
  }
  ParsedFile parsed = Parse(content, keep);
  if (merge)
    model.MergeLoaded(std::move(parsed.model));
  else
    model.AppendLoaded(std::move(parsed.model), keepSizes);
  ApplyVariables(content, parsed, result);
  return result;
}

}  // namespace engine
