/*
 * Prepares a script for a build by deciding which lines the Compiler Variable If/Else/End
 * directives keep. The outermost PreprocessCompilerVariables writes the target's build variables
 * into the project's text, loads them and saves the command names. It then checks that Ifs and
 * Ends balance, substitutes "#NAME#" in every parameter into one flat store, and lets Walk mark
 * the kept lines; the rest become "Comment". Walk pairs each If with its Else and End once, then
 * walks branches with an explicit stack. A static LevelState counts nested calls; the outermost
 * EndIncludeLevel restores the saved names.
 */
#include "engine/preprocessor/preprocess_compiler_variables.h"

#include <optional>
#include <utility>

#include "engine/checker/compile_script.h"
#include "engine/commands/command_fields.h"
#include "engine/preprocessor/compiler_variable_text.h"
#include "utils/errors.h"
#include "utils/locations.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

// Command names are compared exactly, case included.
constexpr const char* kIf = "Compiler Variable If";
constexpr const char* kElse = "Compiler Variable Else";
constexpr const char* kEnd = "Compiler Variable End";

// Shared by every call: level counts open calls, and savedCommands holds the names from before the
// outermost call renamed lines.
struct LevelState {
  int level = 0;
  std::vector<std::string> savedCommands;
};

LevelState& State() {
  static LevelState state;
  return state;
}

std::string WithoutTrailingSlash(std::string folder) {
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

// Items are replaced or appended in the project's text, so these values win over any the project
// set. PELK_SIGNED is only ever set to TRUE, and a build mode outside 0..3 leaves BUILDMODE as the
// project had it.
void SetBuildVariables(std::string& text, const BuildTarget& target) {
  static const char* const kModes[] = {"CD", "SFX", "WEB", "PATCH"};
  if (target.isSigned) SetCompilerVariable(text, "PELK_SIGNED", "TRUE");
  if (target.buildMode >= 0 && target.buildMode <= 3)
    SetCompilerVariable(text, "BUILDMODE", kModes[target.buildMode]);
  SetCompilerVariable(text, "PLATFORMFULL", "MACOSARM");
  SetCompilerVariable(text, "PLATFORM", "MACOS");
  SetCompilerVariable(text, "LANGUAGE", target.language);
  SetCompilerVariable(text, "TITLE", target.title);
  // TARGETDIR keeps the literal "$TARGETDIR$" rather than a folder.
  SetCompilerVariable(text, "TARGETDIR", "$TARGETDIR$");
  SetCompilerVariable(text, "QVDIR", WithoutTrailingSlash(utils::LibraryFolder()));
  SetCompilerVariable(text, "PROJDIR", WithoutTrailingSlash(utils::ProjectFolder()));
  SetCompilerVariable(text, "APPEXTENSION", ".app");
  SetCompilerVariable(text, "BINEXTENSION", "");
  SetCompilerVariable(text, "IMGEXTENSION", ".icns");
  SetCompilerVariable(text, "DOWNEXTENSION", ".dmg");
  SetCompilerVariable(text, "KRVVER", "2.1");
}

// A line is commented only when its flag is "C"; lines past the end of the flags count as active.
bool IsActive(const std::vector<std::string>& commentFlags, size_t line) {
  return line >= commentFlags.size() || commentFlags[line] != "C";
}

std::optional<std::int64_t> Int64Of(const std::string& text) {
  try {
    return StrictInteger(text);
  } catch (const utils::RuntimeError&) {
    return std::nullopt;
  }
}

// Op codes: 0 equal, 1 contains, 2 greater, 3 contains ignoring case, 4 same letters ignoring
// case; unknown codes give false. When both sides are integers, 2 compares numbers and the others
// test equality. So "10" > "9" holds, though as text it would not, and "12" contains "1" fails.
bool Compare(const std::string& op, const std::string& left, const std::string& right) {
  const auto leftNumber = Int64Of(left), rightNumber = Int64Of(right);
  if (leftNumber && rightNumber) {
    if (op == "2") return *leftNumber > *rightNumber;
    if (op == "0" || op == "1" || op == "3" || op == "4") return *leftNumber == *rightNumber;
    return false;
  }
  if (op == "0") return left == right;
  if (op == "1") return left.find(right) != std::string::npos;
  if (op == "2") return left > right;
  if (op == "3") return utils::ContainsIgnoreCase(left, right);
  if (op == "4") return utils::SameTextAsciiLetters(left, right);
  return false;
}

// "#A#" gives A; any other field is taken as the name itself.
std::string NameIn(const std::string& field) {
  std::string name = HashNameOf(field);
  return name.empty() ? field : name;
}

// Where a directive's block ends: the If's own Else (or npos) and its End (the script's end
// when it has none).
struct Block {
  // endLine is set to the script's length for each If before its End is sought.
  size_t elseLine = std::string::npos, endLine = 0;
};

class Walk {
 public:
  Walk(const ParameterLists& given, const ParameterLists& substituted,
       const std::vector<std::string>& commands, const std::vector<std::string>& keys,
       const std::vector<std::string>& commentFlags, const std::string& variables)
      : given_(given),
        substituted_(substituted),
        commands_(commands),
        keys_(keys),
        commentFlags_(commentFlags),
        variables_(variables),
        blocks_(commands.size()) {
    MatchBlocks();
  }

  // Which lines stay as they are.
  std::vector<bool> KeptLines() const;

 private:
  void MatchBlocks();
  bool Condition(size_t line) const;
  // Field n of the line as the script gave it, before substitution.
  std::string Given(size_t line, size_t n) const {
    return GetScriptParameter(given_, keys_[line], n);
  }
  // Field n from the substituted store, with the line's key expanded first.
  std::string Substituted(size_t line, size_t n) const {
    return GetScriptParameter(substituted_, ReplaceHashNames(keys_[line], variables_), n);
  }

  // These are references only, so a Walk must not outlive the lists and text it was built from.
  const ParameterLists& given_;
  const ParameterLists& substituted_;
  const std::vector<std::string>& commands_;
  const std::vector<std::string>& keys_;
  const std::vector<std::string>& commentFlags_;
  const std::string& variables_;
  std::vector<Block> blocks_;  // at each If line
};

void Walk::MatchBlocks() {
  // A stack of open Ifs pairs each End with the latest open If. Only an If's first Else counts, an
  // Else or End with no open If is ignored, and commented lines take no part.
  std::vector<size_t> open;
  for (size_t line = 0; line < commands_.size(); ++line) {
    if (!IsActive(commentFlags_, line)) continue;
    const std::string& command = commands_[line];
    if (command == kIf) {
      open.push_back(line);
      // An If that no End closes reaches to the script's end.
      blocks_[line].endLine = commands_.size();
    } else if (command == kElse && !open.empty()) {
      Block& block = blocks_[open.back()];
      if (block.elseLine == std::string::npos) block.elseLine = line;
    } else if (command == kEnd && !open.empty()) {
      blocks_[open.back()].endLine = line;
      open.pop_back();
    }
  }
}

bool Walk::Condition(size_t line) const {
  const std::string op = Substituted(line, 2);
  bool result;
  // Op 5 tests whether the variable is defined. It reads the name from the unsubstituted field 1,
  // because substitution would already have replaced a defined "#A#" by its value.
  if (op == "5") {
    result = IsCompilerVariableDefined(NameIn(Given(line, 1)), variables_);
    // Field 4 negates: the result is inverted when it reads as true, and a value that is no truth
    // value raises RuntimeError.
    return result != utils::TextToBoolStrict(Given(line, 4));
  }
  // Field 1 names the variable whose value is compared; e.g. BUILDMODE expands to WEB for a web
  // build. A name that is not defined compares as "#name#".
  const std::string left = ExpandCompilerVariableName(NameIn(Substituted(line, 1)), variables_);
  std::string right = Substituted(line, 3);
  const std::string rightName = HashNameOf(right);
  // Field 3 is a literal unless it is exactly one "#NAME#" reference.
  if (!rightName.empty()) right = ExpandCompilerVariableName(rightName, variables_);
  result = Compare(op, left, right);
  return result != utils::TextToBoolStrict(Substituted(line, 4));
}

std::vector<bool> Walk::KeptLines() const {
  // If, Else and End lines, and every line of a branch not taken, stay false and become Comment.
  std::vector<bool> kept(commands_.size(), false);
  // Stretches still to walk, [from, to); a block's taken branch is walked before the lines
  // after it, without recursion however deep the blocks nest.
  std::vector<std::pair<size_t, size_t>> pending = {{0, commands_.size()}};
  while (!pending.empty()) {
    auto [line, to] = pending.back();
    pending.pop_back();
    while (line < to) {
      const std::string& command = commands_[line];
      // An Else or End gets here only when it is unmatched or is a second Else of an If; either
      // way it is dropped like the other directives.
      if (!IsActive(commentFlags_, line) || command == kElse || command == kEnd) {
        ++line;
        continue;
      }
      if (command != kIf) {
        kept[line] = true;
        ++line;
        continue;
      }
      const Block& block = blocks_[line];
      const size_t branchEnd = block.elseLine != std::string::npos ? block.elseLine : block.endLine;
      // Clamped to the current stretch so that an inner block whose End lies past it cannot widen
      // the walk.
      const size_t after = std::min(block.endLine + 1, to);
      if (after < to) pending.emplace_back(after, to);
      // E.g. an If at 0, Else at 3 and End at 6 in 8 lines queues 7..7; true walks 1..2, false
      // walks 4..5.
      if (Condition(line)) {
        to = std::min(branchEnd, to);
        ++line;
      } else if (block.elseLine != std::string::npos) {
        to = std::min(block.endLine, to);
        line = block.elseLine + 1;
      } else {
        // False without an Else skips the whole block; the lines after it are already queued.
        break;
      }
    }
  }
  return kept;
}

}  // namespace

std::int32_t PreprocessCompilerVariables(const ParameterLists& parameterLists,
                                         std::vector<std::string>& commands,
                                         const std::vector<std::string>& keys,
                                         const std::vector<std::string>& commentFlags,
                                         std::string& compilerVariableText,
                                         ParameterLists& newLists, std::string& message,
                                         const BuildTarget& target) {
  LevelState& state = State();
  message = "Script compiled successfully";
  // A call while a level is open hands the lists back unchanged and only counts the level;
  // commands are not touched.
  if (state.level >= 1) {
    newLists = parameterLists;
    ++state.level;
    return kScriptSound;
  }
  state.level = 1;
  // The caller's text receives the build variables, and they stay there even if the call then
  // fails.
  SetBuildVariables(compilerVariableText, target);
  LoadCompilerVariables(compilerVariableText);
  // Saved before any renaming, so EndIncludeLevel can restore the names.
  state.savedCommands = commands;

  // Only counts are compared. Ends in the wrong order pass this check and are then matched as
  // MatchBlocks finds them.
  long long ifs = 0, ends = 0;
  for (size_t line = 0; line < commands.size(); ++line) {
    if (!IsActive(commentFlags, line)) continue;
    if (commands[line] == kIf) ++ifs;
    if (commands[line] == kEnd) ++ends;
  }
  // A failure closes the level itself, so the caller must not call EndIncludeLevel for it. No line
  // has been renamed yet at this point.
  auto fail = [&](std::string text) {
    message = std::move(text);
    --state.level;
    return kUnbalancedBlocks;
  };
  if (ifs != ends)
    return fail(ends < ifs ? "Insufficient COMPILER VARIABLE END statements"
                           : "Too many COMPILER VARIABLE END statements");

  std::vector<std::string> flat;
  try {
    // Every item of every store is substituted, in order, into a single store; one self-referring
    // value fails the whole call.
    for (const auto& store : parameterLists)
      for (const auto& item : store.Entries())
        flat.push_back(ReplaceHashNames(item, compilerVariableText));
  } catch (const utils::RuntimeError& e) {
    return fail(e.what());
  }
  ParameterLists substituted;
  substituted.emplace_back(std::move(flat));

  std::vector<bool> kept;
  try {
    kept = Walk(parameterLists, substituted, commands, keys, commentFlags, compilerVariableText)
               .KeptLines();
  } catch (...) {
    --state.level;  // the caller ends nothing for a call that raised
    throw;
  }
  // Renaming happens only after the whole walk, because Walk reads commands through a reference.
  for (size_t line = 0; line < commands.size(); ++line)
    if (!kept[line]) commands[line] = "Comment";
  newLists = std::move(substituted);
  return kScriptSound;
}

void EndIncludeLevel(ParameterLists& parameterLists, std::vector<std::string>& commands) {
  LevelState& state = State();
  // Only the outermost level restores the names; inner levels just count down.
  if (state.level == 1) {
    parameterLists.clear();
    commands = std::move(state.savedCommands);
    state.savedCommands.clear();
  }
  --state.level;
}

int IncludeLevel() { return State().level; }

}  // namespace engine
