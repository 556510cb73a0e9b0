/*
 * Reads, edits and expands the project's comma text of NAME=value compiler variables. The text is
 * parsed afresh on each call. LoadCompilerVariables flattens it into the database's name/value
 * list, which CompilerVariableValue and its typed readings scan, so those readings see the text as
 * of the last load.
 */
#include "engine/preprocessor/compiler_variable_text.h"

#include <vector>

#include "engine/commands/command_fields.h"
#include "engine/engine_globals.h"
#include "engine/variables/compiler_variables.h"
#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace {

struct Item {
  std::string name, value;
};

// Splits at the first '=', so "A=b=c" gives A and b=c. An item with no '=' has an empty name and
// the whole item as its value.
Item ItemOf(const std::string& item) {
  const size_t equals = item.find('=');
  if (equals == std::string::npos) return {"", item};
  return {item.substr(0, equals), item.substr(equals + 1)};
}

// The result always has an even count: name then value, in the text's order. Duplicates are kept,
// so lookups find the first one.
std::vector<std::string> PairsOf(std::string_view compilerVariableText) {
  std::vector<std::string> pairs;
  for (const auto& text : utils::FromCommaText(compilerVariableText)) {
    Item item = ItemOf(text);
    pairs.push_back(std::move(item.name));
    pairs.push_back(std::move(item.value));
  }
  return pairs;
}

}  // namespace

std::string ReplaceHashNames(std::string_view text, std::string_view compilerVariableText) {
  // Text without '#' cannot hold a reference, so it is returned without parsing the variables.
  if (text.find('#') == std::string_view::npos) return std::string(text);
  HashExpansion expansion = ExpandCompilerVariablesBounded(text, PairsOf(compilerVariableText));
  if (expansion.boundReached)
    throw utils::RuntimeError("Compiler variables in \"" + std::string(text.substr(0, 200)) +
                              "\" refer to themselves: expansion stopped after " +
                              std::to_string(kHashExpansionMaxPasses) + " passes or at " +
                              std::to_string(kHashExpansionMaxLength) + " bytes");
  return std::move(expansion.text);
}

std::string ExpandCompilerVariableName(std::string_view name,
                                       std::string_view compilerVariableText) {
  return ReplaceHashNames("#" + std::string(name) + "#", compilerVariableText);
}

bool IsCompilerVariableDefined(std::string_view name, std::string_view compilerVariableText) {
  // A name counts as defined when expansion changes "#name#"; an undefined name is left as it
  // stands.
  return ExpandCompilerVariableName(name, compilerVariableText) != "#" + std::string(name) + "#";
}

std::string HashNameOf(std::string_view text) {
  // "#A#" gives A. "#A#B#" and "A#" give empty, because the second '#' must be the last character,
  // and "##" also gives empty.
  if (text.size() < 2 || text.front() != '#') return {};
  if (text.find('#', 1) != text.size() - 1) return {};
  return std::string(text.substr(1, text.size() - 2));
}

void SetCompilerVariable(std::string& compilerVariableText, std::string_view name,
                         std::string_view value) {
  std::vector<std::string> items = utils::FromCommaText(compilerVariableText);
  // The whole item is rewritten, so the stored name takes the spelling given here.
  std::string item = std::string(name) + "=" + std::string(value);
  bool replaced = false;
  for (auto& existing : items) {
    if (!utils::SameText(ItemOf(existing).name, name)) continue;
    existing = item;
    replaced = true;
    break;
  }
  if (!replaced) items.push_back(std::move(item));
  // The text is rebuilt from the items, so its formatting follows ToCommaText rather than the text
  // as it was.
  compilerVariableText = utils::ToCommaText(items);
}

void LoadCompilerVariables(std::string_view compilerVariableText) {
  Globals().database.compilerVariables = PairsOf(compilerVariableText);
}

std::string CompilerVariableValue(std::string_view name) {
  const auto& pairs = Globals().database.compilerVariables;
  // The i + 1 < size test skips a trailing name that has no value.
  for (size_t i = 0; i + 1 < pairs.size(); i += 2)
    if (utils::SameText(pairs[i], name)) return pairs[i + 1];
  return {};
}

bool CompilerVariableAsBoolean(std::string_view name) {
  return utils::TextToBoolDefault(CompilerVariableValue(name), false);
}

std::int64_t CompilerVariableAsInteger(std::string_view name) {
  try {
    // Any value StrictInteger rejects with RuntimeError reads as 0.
    return StrictInteger(CompilerVariableValue(name));
  } catch (const utils::RuntimeError&) {
    return 0;
  }
}

}  // namespace engine
