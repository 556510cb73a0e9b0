/*
 * Applies per-command rules to each line. A table built once maps command names to Rule functions,
 * which check fields, require or note result variables, and test references against the names a
 * slice sees. CheckLineRules cuts the lines into contiguous slices and checks each on a thread of
 * its own with its own SliceNames. It then merges the results: the persistent Set Variable names
 * of every slice go into the shared table first, and each slice's recorded definitions and
 * questions are replayed against that table in slice order, so faults come out in line order.
 */
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/checker/checker_steps.h"
#include "engine/checker/compile_script.h"
#include "engine/checker/slice_names.h"
#include "engine/conditions/condition_evaluator.h"
#include "engine/interpreter/command_table.h"
#include "engine/interpreter/prepared_lines.h"
#include "engine/support/field_split.h"
#include "engine/support/source_location.h"
#include "engine/variables/variable_references.h"
#include "utils/line_breaks.h"
#include "utils/parts_on_threads.h"
#include "utils/recent_texts.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine::checker {
namespace {

// The names the rules defined lately, as written. Defining such a name again changes nothing,
// so the table is not asked again; deleting a name forgets them all.
class RecentNames {
 public:
  explicit RecentNames(SliceNames& names) : table_(names) {}
  // Skips the table when the name exactly matches one of the last four defined here; empty slots
  // never match. Otherwise it defines the name and overwrites the oldest slot. After A, B, C, D,
  // defining E replaces A.
  void Define(std::string_view name) {
    for (const std::string& known : names_)
      if (!known.empty() && known == name) return;
    table_.Define(name);
    names_[next_].assign(name);
    next_ = (next_ + 1) % names_.size();
  }
  // Needed whenever a name is removed: a cached name may be the one just removed, and a later
  // Define of it must reach the table again.
  void Forget() {
    for (std::string& known : names_) known.clear();
  }

 private:
  SliceNames& table_;
  std::array<std::string, 4> names_;
  size_t next_ = 0;
};

// What the rules of a slice's lines share, besides the script: its names, the Next lines' loop
// variables from the slice's first on, and caches.
struct SliceState {
  SliceState() = default;
  SliceState(const SliceState&) = delete;  // recentNames refers to names
  SliceState& operator=(const SliceState&) = delete;

  SliceNames names;
  RecentNames recentNames{names};
  // nextLoopEnd only moves forward through the Next lines, starting at the slice's first line;
  // loopEndsEnd marks the end of the whole list.
  std::vector<LoopEnd>::const_iterator nextLoopEnd, loopEndsEnd;
  // The names its persistent "Set Variable" lines keep, known from the first line on.
  std::vector<std::string_view> persistent;
};

// The name a persistent "Set Variable" (field 1 NAME$PELK$PELK$TRUE) keeps, or nothing.
std::optional<std::string_view> PersistentName(std::string_view field) {
  // The text after the marker must read as true, with false as the default. The name is everything
  // before the marker, possibly empty.
  const size_t marker = field.find(kPersistentMarker);
  if (marker == std::string_view::npos ||
      !utils::TextToBoolDefault(field.substr(marker + kPersistentMarker.size()), false))
    return std::nullopt;
  return field.substr(0, marker);
}

// One line under check. A rule answers the failure message, or nothing when the line passes.
struct RuleLine {
  const CheckedScript& script;
  size_t line;
  const LabelLines& labels;
  // Rules define, remove and ask about names through the slice, so it is not const.
  SliceState& slice;

  std::string_view Field(size_t n) const { return script.Field(line, n); }
};
using Message = std::optional<std::string>;
using Rule = std::function<Message(RuleLine&)>;

// Looks commands up as views, without copying them.
struct CommandHash {
  using is_transparent = void;
  // Together with is_transparent and std::equal_to<>, this lets find take a string_view without
  // building a std::string.
  size_t operator()(std::string_view command) const {
    return std::hash<std::string_view>{}(command);
  }
};
using RuleTable = std::unordered_map<std::string, Rule, CommandHash, std::equal_to<>>;

// An empty name fails the line. Any other name becomes known to later lines through the
// recent-names cache.
Message RequireResult(RuleLine& l, std::string_view name) {
  if (name.empty()) return "Variable required";
  l.slice.recentNames.Define(name);
  return std::nullopt;
}

void OptionalResult(RuleLine& l, std::string_view name) {
  if (!name.empty()) l.slice.recentNames.Define(name);
}

// Binds the field number, so one factory serves every command whose result sits in that field.
Rule RequiredResultIn(size_t n) {
  return [n](RuleLine& l) { return RequireResult(l, l.Field(n)); };
}

Rule OptionalResultIn(size_t n) {
  return [n](RuleLine& l) -> Message {
    OptionalResult(l, l.Field(n));
    return std::nullopt;
  };
}

// Runs the rules one after the other; the first failure wins.
Rule Both(Rule first, Rule second) {
  // A message from the first rule means the second never runs, so any result the second would
  // define stays undefined.
  return [first = std::move(first), second = std::move(second)](RuleLine& l) -> Message {
    if (auto message = first(l)) return message;
    return second(l);
  };
}

Rule PathRequiredIn(size_t n) {
  return [n](RuleLine& l) -> Message {
    if (l.Field(n).empty()) return "File or folder path required";
    return std::nullopt;
  };
}

Message BareVariableInField1(RuleLine& l) {
  const std::string_view name = l.Field(1);
  // The whole field is the variable, passed both as the name and as the text asked about.
  if (!l.slice.names.Require(l.line, name, name)) return NotDefined(name);
  return std::nullopt;
}

bool ReferenceKnown(RuleLine& l, std::string_view text, bool referenceOnly) {
  // The slice's names answer for each name CheckVariableReference hands the lambda, with this line
  // and the whole text recorded.
  return CheckVariableReference(text, referenceOnly, [&](std::string_view name) {
    return l.slice.names.Require(l.line, name, text);
  });
}

Message ConditionVariables(RuleLine& l) {
  const std::string_view variable = l.Field(1);
  if (variable.empty()) return "Variable required";
  if (l.Field(2) == "5") return std::nullopt;  // "is defined" tests the name itself
  // The value is tested before the variable, so when both name unknown variables the message names
  // the value.
  const std::string_view value = l.Field(3);
  if (!ReferenceKnown(l, value, true)) return NotDefined(value);
  if (!ReferenceKnown(l, variable, false)) return NotDefined(variable);
  return std::nullopt;
}

Message SetVariableResult(RuleLine& l) {
  std::string_view name = l.Field(1);
  const size_t marker = name.find(kPersistentMarker);
  // Everything from kPersistentMarker on is cut off, so the name before it is defined whether or
  // not the text after the marker is true.
  if (marker != std::string_view::npos) name = name.substr(0, marker);
  return RequireResult(l, name);
}

Message RegistryResult(RuleLine& l) {
  std::string name, rest;
  // Only the part SplitAtSeparator puts before "|" names the result.
  SplitAtSeparator(l.Field(1), name, rest, "|");
  return RequireResult(l, name);
}

Message ParseStringResults(RuleLine& l) {
  const std::string first(l.Field(3)), second(l.Field(4));
  // At least one of fields 3 and 4 must name a variable, and each non-empty one is defined.
  if (first.empty() && second.empty()) return "Variable required";
  OptionalResult(l, first);
  OptionalResult(l, second);
  return std::nullopt;
}

Message MathematicsResult(RuleLine& l) {
  const std::string_view operation = l.Field(3);
  // Operations "13" and "14" need no result variable; any other requires one in field 4.
  if (operation == "13" || operation == "14") return std::nullopt;
  return RequireResult(l, l.Field(4));
}

Message SystemRestoreResult(RuleLine& l) {
  // When field 1 is false, no result is required. Strict parsing errors become this line's failure
  // in CheckSlice.
  if (!utils::TextToBoolStrict(l.Field(1))) return std::nullopt;
  return RequireResult(l, l.Field(3));
}

// The include's result variable: the file part of the next line's include-levels entry.
Message IncludeResult(RuleLine& l) {
  const auto& levels = l.script.IncludeLevels();
  // On the last line there is no next entry, so nothing is defined.
  if (l.line + 1 < levels.size())
    OptionalResult(l, SourceFileOfLocation(std::string(levels[l.line + 1]), true));
  return std::nullopt;
}

Message WebMediaBlockRules(RuleLine& l) {
  const std::string name(l.Field(1));
  // Only a named block needs field 2. An empty name also passes IsLegalFileName, since an empty
  // segment holds no forbidden character.
  if (!name.empty() && l.Field(2).empty())
    return "Web Media Block must have at least one download URL";
  if (!IsLegalFileName(name)) return "Web Media Block name must be a legal file name";
  return std::nullopt;
}

Message DeleteModes(RuleLine& l) {
  const bool files = utils::TextToBoolStrict(l.Field(3));
  const bool folders = utils::TextToBoolStrict(l.Field(4));
  // Both fields false fails the line; a field that is no truth value throws and fails it in
  // CheckSlice.
  if (!files && !folders) return "At least one delete mode must be selected";
  return std::nullopt;
}

Message InstallTarget(RuleLine& l) {
  if (!l.Field(3).empty()) return std::nullopt;
  return "A target folder must be specified for files that are being installed.\r"
         "The value $TARGETDIR$ represents the destination folder chosen by the user.";
}

Message ExpressionSyntax(RuleLine& l) {
  if (IsConditionValid(l.Field(1))) return std::nullopt;
  return "Syntax error in expression. Please review the help topic \"Evaluate Expression\" for "
         "the correct syntax.";
}

Message ForEachVariable(RuleLine& l) {
  const std::string_view name = l.Field(1);
  if (name.empty()) return "Variable required";
  constexpr std::string_view kDefinedBefore =
      "FOR EACH variable previously defined outside FOR EACH loop";
  // A false answer fails the line now, while the slice's names keep the question for the replay
  // against earlier slices.
  if (!l.slice.names.RequireAbsent(l.line, name, kDefinedBefore))
    return std::string(kDefinedBefore);
  l.slice.names.Define(name);
  return std::nullopt;
}

Message EndForEach(RuleLine& l) {
  // Every Next line that is not commented out closes a For Each (the scopes passed).
  auto& loopEnd = l.slice.nextLoopEnd;
  while (loopEnd != l.slice.loopEndsEnd && loopEnd->line < l.line) ++loopEnd;
  if (loopEnd == l.slice.loopEndsEnd || loopEnd->line != l.line) return std::nullopt;
  // Ends the loop variable's scope. The recent cache is then cleared, because it might still hold
  // that variable.
  l.slice.names.Remove(loopEnd->variable);
  l.slice.recentNames.Forget();
  return std::nullopt;
}

Message LabelKnown(RuleLine& l) {
  const std::string_view label = l.Field(1);
  // Labels are looked up among every Label line, commented-out ones included.
  if (l.labels.Find(label, l.script.LabelNames()) == LabelLines::kNone)
    return "LABEL undefined: " + std::string(label);
  return std::nullopt;
}

Message DialogRules(RuleLine& l) {
  if (l.Field(1).empty()) return "Dialog name not specified";
  OptionalResult(l, l.Field(2));
  const std::string_view skipVariable = l.Field(4);
  if (!skipVariable.empty() && !ReferenceKnown(l, skipVariable, false))
    return NotDefined(skipVariable);
  return std::nullopt;
}

Message HaltCompilation(RuleLine& l) {
  std::string message = "Aborted by Halt Compilation";
  const std::string text(l.Field(1));
  // "$NEWLINE$" becomes the platform line break. The rule always fails, so nothing after this line
  // in its slice is checked.
  if (!text.empty()) message += ": " + utils::ReplaceAll(text, "$NEWLINE$", utils::LineBreak());
  return message;
}

RuleTable BuildRules() {
  // One rule per command. "Read Registry" and "Check Registry" share RegistryResult, and each Both
  // runs its two parts in the order given.
  RuleTable t;
  for (const char* command : {"Get Folder Location",      "Format String",
                              "Get INI File Settings",    "Get XML File Settings",
                              "Check File Version",       "Get Native Settings",
                              "Get System Settings",      "Get OS or SP Level",
                              "Get String Position",      "Localization Variable",
                              "Match Regular Expression", "Generate GUID",
                              "Find All Registry",        "Find All Computers",
                              "Does File/Folder Exist",   "Get Temporary File",
                              "Get IIS Property",         "Get IIS Site List",
                              "Check Disk Space",         "IIS Anonymous User"})
    t[command] = RequiredResultIn(1);
  for (const char* command :
       {"Is MSI Setup Installed", "Is Native Setup Installed", "Is File Locked", "Get Link Target",
        "Get String Length", "Prompt for Text", "Get File Version", "Get Environment",
        "Get IIS Site Index", "Check Process", "Check Computer", "Get Component State",
        "Get Component Space"})
    t[command] = RequiredResultIn(2);
  for (const char* command : {"Evaluate XPath Query", "Browse for Folder", "Check Service"})
    t[command] = RequiredResultIn(3);
  for (const char* command : {"Browse for File", "Find All Files"})
    t[command] = RequiredResultIn(4);
  for (const char* command : {"Apply Patch"}) t[command] = OptionalResultIn(1);
  for (const char* command : {"Run Light Mode Setup", "Terminate Process", "Apply Changes"})
    t[command] = OptionalResultIn(2);
  for (const char* command : {"Extract 7Zip Archive", "Test 7Zip Archive", "List 7Zip Archive",
                              "Download File", "Register Library"})
    t[command] = OptionalResultIn(3);
  for (const char* command : {"Delete 7Zip Archive", "File Bag"}) t[command] = OptionalResultIn(4);
  for (const char* command : {"Run Program", "Restart Applications", "MessageBox"})
    t[command] = OptionalResultIn(5);
  for (const char* command : {"Remote Run Program", "Run Script"}) t[command] = OptionalResultIn(6);
  t["Run Program As"] = OptionalResultIn(8);
  t["Compress 7Zip Archive"] = OptionalResultIn(10);
  t["Set Variable"] = SetVariableResult;
  t["System Restore"] = SystemRestoreResult;
  t["Mathematics"] = MathematicsResult;
  t["Read Registry"] = t["Check Registry"] = RegistryResult;
  t["Parse String"] = ParseStringResults;
  t["Read from Text File"] = Both(RequiredResultIn(2), OptionalResultIn(3));
  t["Read from Binary File"] = Both(PathRequiredIn(1), RequiredResultIn(2));
  // The path test runs first, so a missing path leaves the optional result in field 1 undefined.
  t["Get File Size"] = Both(PathRequiredIn(2), OptionalResultIn(1));
  t["Set File Attributes"] = t["Set File Compression"] = PathRequiredIn(1);
  t["Return from Include Script"] = IncludeResult;
  t["Web Media Block"] = WebMediaBlockRules;
  t["Delete Files"] = DeleteModes;
  t["Install Files"] = InstallTarget;
  for (const char* command : {"Convert Path", "Convert Case", "Extract Path", "Replace String"})
    t[command] = BareVariableInField1;
  for (const char* command : {"If", "Else If", "While", "Until"}) t[command] = ConditionVariables;
  // A missing result in field 2 is reported ahead of a syntax error.
  t["Evaluate Expression"] = Both(RequiredResultIn(2), ExpressionSyntax);
  t["For Each"] = ForEachVariable;
  t["Next"] = EndForEach;
  t["GoTo Label"] = LabelKnown;
  t["Display Dialog"] = DialogRules;
  t["Halt Compilation"] = HaltCompilation;
  return t;
}

// The rule of a command, or null when it has none.
const RuleTable& Rules() {
  // Built once, on first use; static initialization is thread-safe, so concurrent slices share one
  // table.
  static const RuleTable rules = BuildRules();
  return rules;
}

// Used for commands outside the command table.
const Rule* RuleOf(std::string_view command) {
  const auto found = Rules().find(command);
  return found == Rules().end() ? nullptr : &found->second;
}

// The rule of every command-table entry (null for those without one).
const std::array<const Rule*, 256>& RulesByEntry() {
  // Indexed by command-table entry. Entries whose commands have no rule, and rules whose command
  // the table does not know, leave the slot null.
  static const std::array<const Rule*, 256> rules = [] {
    std::array<const Rule*, 256> byEntry{};
    const CommandTable& table = CommandTable::Instance();
    for (const auto& [command, rule] : Rules()) {
      const std::uint8_t entry = table.IndexOf(command);
      if (entry != CommandTable::kUnknown) byEntry[entry] = &rule;
    }
    return byEntry;
  }();
  return rules;
}

// The rules of the lines [begin, end) against names as the slice sees them: their first fault
// there, if any. The slice's names hold its changes and questions for the replay. The
// persistent names of all its lines are collected, also of those after the fault and of
// commented-out ones.
std::optional<CheckFailure> CheckSlice(const CheckedScript& script, const LabelLines& labels,
                                       size_t begin, size_t end, SliceState& slice) {
  const auto& rulesByEntry = RulesByEntry();
  // Find answers null for a command not yet seen. Add stores the looked-up rule, null included,
  // and its result is used as the rule.
  utils::RecentTexts<const Rule*> recentRules;  // of names outside the command table
  RoleCache unknownRoles;
  std::optional<CheckFailure> fault;
  for (size_t line = begin; line < end; ++line) {
    // Persistent names are collected before the fault and commented-out tests, so every Set
    // Variable line of the slice counts.
    if (script.RoleOf(line, unknownRoles) == Role::kSetVariable)
      if (const auto name = PersistentName(script.Field(line, 1)))
        slice.persistent.push_back(*name);
    // After the first fault, the rest of the slice is only scanned for persistent names.
    if (fault || script.IsCommentedOut(line)) continue;
    const Rule* rule = nullptr;
    if (const std::uint8_t entry = script.CommandEntry(line); entry != CommandTable::kUnknown) {
      rule = rulesByEntry[entry];
    } else {
      const std::string_view command = script.Command(line);
      const Rule* const* known = recentRules.Find(command);
      rule = known != nullptr ? *known : recentRules.Add(command, RuleOf(command));
    }
    if (rule == nullptr) continue;
    RuleLine ruleLine{script, line, labels, slice};
    // Only std::exception is turned into a line failure here; any other throw leaves CheckSlice,
    // and CheckLineRules keeps it for the slice.
    try {
      if (auto message = (*rule)(ruleLine))
        fault = CheckFailure{static_cast<std::int32_t>(line), std::move(*message)};
    } catch (const std::exception& e) {
      // A field that is no truth value: the line fails instead of the whole run.
      fault = CheckFailure{static_cast<std::int32_t>(line), e.what()};
    }
  }
  return fault;
}

}  // namespace

std::optional<CheckFailure> CheckLineRules(const CheckedScript& script, const LabelLines& labels,
                                           const std::vector<LoopEnd>& loopEnds, KnownNames& names,
                                           size_t sliceCount) {
  const size_t lines = script.LineCount();
  // With an explicit count, there is at most one slice per line and at least one slice overall.
  // For example, 10 slices asked for 3 lines give 3, and an empty script gets 1.
  const size_t count =
      sliceCount > 0 ? std::min(sliceCount, std::max<size_t>(lines, 1)) : ScriptLineSlices(lines);
  // Slice k covers [lines*k/count, lines*(k+1)/count). For 10 lines in 3 slices that gives 0–3,
  // 3–6 and 6–10.
  const auto bound = [&](size_t slice) { return lines * slice / count; };
  std::vector<SliceState> slices(count);
  std::vector<std::optional<CheckFailure>> faults(count);
  std::vector<std::exception_ptr> errors(count);
  const auto check = [&](size_t at) {
    try {
      slices[at].loopEndsEnd = loopEnds.end();
      // The first Next line at or after the slice's first line.
      slices[at].nextLoopEnd =
          std::lower_bound(loopEnds.begin(), loopEnds.end(), bound(at),
                           [](const LoopEnd& end, size_t line) { return end.line < line; });
      faults[at] = CheckSlice(script, labels, bound(at), bound(at + 1), slices[at]);
    } catch (...) {
      // Kept per slice instead of thrown on a worker thread, so it is raised in slice order after
      // the replays of earlier slices.
      errors[at] = std::current_exception();
    }
  };
  utils::RunPartsOnThreads(count, check);
  // Defined before any replay, so every line sees them as known.
  for (const SliceState& slice : slices)
    for (const std::string_view name : slice.persistent) names.Define(name);
  // Slice by slice, as the lines came: its questions answered and its names added in order,
  // up to where it stopped.
  for (size_t at = 0; at < count; ++at) {
    // Each replay runs against the names the earlier slices left. Its fault outranks the slice's
    // own exception and rule fault, and once one is returned, no later slice is looked at.
    if (auto fault = slices[at].names.Replay(names)) return fault;
    if (errors[at]) std::rethrow_exception(errors[at]);
    if (faults[at]) return faults[at];
  }
  return std::nullopt;
}

}  // namespace engine::checker
