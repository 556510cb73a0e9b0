/*
 * Writes a product's state file, either whole from the feature lists or by renewing only the
 * variable part of an existing file. FullContent writes six list groups, each closed by kGroupEnd,
 * then three directory variables, the data-folder line and the variable part. RenewedContent keeps
 * an old file's bytes through the data-folder line and adds a fresh variable part. SaveStateFile
 * chooses between them by full and hands the text to an owned-file replace or a plain content
 * replace.
 */
#include <optional>

#include "engine/engine_globals.h"
#include "engine/features/feature_lists.h"
#include "engine/features/state_file.h"
#include "engine/features/state_file_format.h"
#include "engine/variables/variable_store.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/line_breaks.h"
#include "utils/line_reader.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

using namespace state_file;

// The end marker is added even for an empty list, so a reader finds one kGroupEnd per group.
void AddGroup(std::string& out, const std::vector<std::string>& lines) {
  for (const auto& line : lines) AddLine(out, line);
  AddLine(out, kGroupEnd);
}

// A value kept on one line: a line break inside must not shift the lines after it.
std::string OneLine(std::string_view value) { return utils::EncodeLineBreaks(value); }

// Name and value alternate line by line. The bitness comes from facts rather than the variable
// store, and the apply flag is written as upper-case truth text.
void AddVariablePart(std::string& out, const StateFileFacts& facts) {
  for (const auto& name : PersistedVariables()) {
    AddLine(out, name);
    AddLine(out, OneLine(GetVariable(name)));
  }
  AddLine(out, kBitnessName);
  AddLine(out, OneLine(facts.nativeBitness));
  AddLine(out, kOverrideCacheName);
  AddLine(out, OneLine(GetVariable(kOverrideCacheName)));
  AddLine(out, kNativeEngineName);
  AddLine(out, OneLine(GetVariable(kNativeEngineName)));
  AddLine(out, kApplyInstallName);
  AddLine(out, utils::BoolToUpperText(facts.anApplyInstallWasCalled));
}

// RenewedContent counts kListGroups group ends and then kCountedLines lines, so any group or line
// added here must keep those counts in step.
std::string FullContent(const FeatureLists& model, bool withoutDataFolder,
                        const StateFileFacts& facts) {
  std::string out;
  AddGroup(out, model.Names());
  AddGroup(out, model.States());
  AddGroup(out, model.Deleted().Entries());
  AddGroup(out, model.Hidden().Entries());
  AddGroup(out, model.Locked().Entries());
  AddGroup(out, model.SizeTable());
  for (const char* name : {"TARGETDIR", "ALLUSERS", "STARTMENU"})
    AddLine(out, OneLine(GetVariable(name)));
  // An empty line is written rather than none, so the variable part stays at the same position.
  AddLine(out, withoutDataFolder ? std::string() : OneLine(Globals().dataFolder));
  AddVariablePart(out, facts);
  return utils::WithLeadingMarkKept(std::move(out));
}

// The old file up to its data-folder line, its bytes as they are, then the variable part of this
// run; nothing when the old file lacks the six list groups.
std::optional<std::string> RenewedContent(const std::string& old, const StateFileFacts& facts) {
  StateLines lines(old);
  std::string_view line;
  int ends = 0;
  // When Next hits the end of the old file before the last group end, ends stays short and the old
  // file is refused.
  while (ends < kListGroups && lines.Next(line))
    if (line == kGroupEnd) ++ends;
  if (ends < kListGroups) return std::nullopt;
  int counted = 0;
  while (counted < kCountedLines && lines.Next(line)) ++counted;
  // Offset is the position after the last line read, so the old bytes are kept as they are through
  // the last counted line.
  std::string out = old.substr(0, lines.Offset());
  if (!out.empty() && out.back() != '\n') out += '\n';  // a last line without its end
  // Pads counted lines the old file lacked: if it stops one line short, one empty line is added.
  for (; counted < kCountedLines; ++counted) AddLine(out, "");
  AddVariablePart(out, facts);
  return out;
}

}  // namespace

// With full, the file is written whether or not it exists. Otherwise only an existing file that
// has all six groups is rewritten.
void SaveStateFile(const FeatureLists& model, const std::string& path, bool withoutDataFolder,
                   bool full, const StateFileFacts& facts, mode_t newFileMode, StateFileKind kind,
                   utils::SyncPoint* later) {
  const bool owned = kind == StateFileKind::kOwnedFile;
  auto write = [&](const std::string& content) {
    if (owned) {
      utils::ReplaceOwnedFile(path, content, newFileMode, later);
    } else {
      utils::ReplaceFileContents(path, content, newFileMode);
    }
  };
  if (full) {
    write(FullContent(model, withoutDataFolder, facts));
    return;
  }
  if (!utils::FileExistsEx(path, false)) return;
  using Links = utils::RegularFileReader::Links;
  // An owned file is read without following links.
  const std::string old =
      utils::ReadFileBytes(path, utils::kReadFileLimit, owned ? Links::kRefuse : Links::kFollow);
  // An old file without the six groups is left as it is.
  if (auto renewed = RenewedContent(old, facts)) write(*renewed);
}

}  // namespace engine
