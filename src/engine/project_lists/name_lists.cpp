/*
 * Keeps the names, their GUIDs and the member lines in one static state from CreateNameLists to
 * WriteNameListsFile; any other call raises RuntimeError outside that span, and writing drops the
 * state.
 */
#include "engine/project_lists/name_lists.h"

#include <optional>
#include <vector>

#include "utils/comma_text.h"
#include "utils/errors.h"
#include "utils/file_writer.h"
#include "utils/guid.h"

namespace engine {
namespace {

struct NameLists {
  std::vector<std::string> names, identifiers, members;
};

std::optional<NameLists>& State() {
  static std::optional<NameLists> lists;
  return lists;
}

NameLists& Created() {
  if (!State()) throw utils::RuntimeError("The name lists were not created");
  return *State();
}

}  // namespace

void CreateNameLists() { State().emplace(); }

void AddNameListEntry(const std::string& name, const std::string& memberCommaText) {
  NameLists& lists = Created();
  std::vector<std::string> members = utils::FromCommaText(memberCommaText);
  // The file keeps one item per line.
  for (const auto* text : {&name, &memberCommaText})
    if (text->find_first_of("\r\n") != std::string::npos)
      throw utils::RuntimeError("A name list entry holds a line break: " + name);
  // Nothing is added before the line-break check, so a refused entry leaves all three lists as
  // they were.
  const std::string guid = utils::NewGuidText();
  lists.names.push_back(name);
  lists.identifiers.push_back(guid);
  // A list without members adds nothing to the members section; otherwise its GUID heads its
  // members there.
  if (memberCommaText.empty()) return;
  lists.members.push_back(guid);
  for (auto& member : members) lists.members.push_back(std::move(member));
}

size_t NameListCount() { return Created().names.size(); }

void WriteNameListsFile(const std::string& path) {
  const NameLists& lists = Created();
  std::string text;
  for (const auto* section : {&lists.names, &lists.identifiers, &lists.members}) {
    for (const auto& line : *section) text += line + "\n";
    text += "$\n";
  }
  // With two names, each blank section is "\n\n$\n".
  for (int blankSection = 0; blankSection < 2; ++blankSection)
    text += std::string(lists.names.size(), '\n') + "$\n";
  utils::ReplaceFileContents(path, text);
  State().reset();
}

}  // namespace engine
