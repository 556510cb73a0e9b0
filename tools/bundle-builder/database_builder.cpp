/*
 * Turns the parsed script lines and the parsed setup configuration into the complete setup
 * database. BuildSetupDatabase starts from the config's database and appends, for each script
 * line, its command, a generated key, a comment flag, its media block, its parameters, a source
 * location and an include level. It then fills the install-files list from the config's
 * install_files entries, grouped under the script's "Install Files" lines.
 */
#include "bundle-builder/database_builder.h"

#include <cstdio>
#include <set>

#include "bundle-builder/source_error.h"
#include "utils/text_case.h"

namespace bundle {
namespace {

// The parameter store is searched by key ignoring case, first match wins: a key must differ
// from every field text and every other key.
std::vector<std::string> MakeKeys(const std::vector<ScriptSourceLine>& script) {
  // Every field text of the whole script is reserved in upper case first, so a generated key never
  // equals any field, whatever the case.
  std::set<std::string> taken;
  for (const auto& line : script)
    for (const auto& field : line.fields) taken.insert(utils::UpperCase(field));
  std::vector<std::string> keys;
  for (size_t i = 0; i < script.size(); ++i) {
    char number[32];
    // Keys number the lines from 1 with at least four digits: the third line gives "L0003", and if
    // a field already holds "l0003", "L0003X" is tried next.
    std::snprintf(number, sizeof number, "L%04zu", i + 1);
    std::string key = number;
    while (!taken.insert(utils::UpperCase(key)).second) key += "X";
    keys.push_back(key);
  }
  return keys;
}

void AddInstallFilesGroups(const std::vector<ScriptSourceLine>& script, const SetupConfig& config,
                           const std::string& configFileName, std::vector<std::string>& list) {
  std::vector<size_t> installLines;  // script line index of each "Install Files" line
  for (size_t i = 0; i < script.size(); ++i)
    if (script[i].command == kInstallFilesCommand) installLines.push_back(i);
  for (const auto& entry : config.installFiles) {
    // installFilesLine counts the "Install Files" lines from 1, so with two such lines a value of
    // 3 is refused before anything is added.
    if (static_cast<size_t>(entry.installFilesLine) > installLines.size()) {
      throw SourceError(configFileName, entry.sourceLine,
                        "the script has no \"Install Files\" line number " +
                            std::to_string(entry.installFilesLine));
    }
  }
  for (size_t n = 0; n < installLines.size(); ++n) {
    // Each group is the 0-based script index of its "Install Files" line, then "NEWHEADER", then
    // source and subfolder pairs in config order; a line without entries still gets its header.
    list.push_back(std::to_string(installLines[n]));
    list.push_back("NEWHEADER");
    for (const auto& entry : config.installFiles) {
      if (static_cast<size_t>(entry.installFilesLine) != n + 1) continue;
      list.push_back(entry.source);
      list.push_back(entry.subfolder);
    }
  }
}

}  // namespace

stub::DatabaseFile BuildSetupDatabase(const std::vector<ScriptSourceLine>& script,
                                      const SetupConfig& config, const std::string& scriptFileName,
                                      const std::string& configFileName) {
  stub::DatabaseFile file = config.database;
  auto& db = file.data;
  std::vector<std::string> keys = MakeKeys(script);
  for (size_t i = 0; i < script.size(); ++i) {
    const auto& line = script[i];
    db.script.commands.push_back(line.command);
    db.script.keys.push_back(keys[i]);
    db.script.commentFlags.push_back(line.commentedOut ? "C" : "");
    db.script.mediaBlocks.push_back(line.mediaBlock);
    db.scriptParameters.push_back(keys[i]);
    for (const auto& field : line.fields) db.scriptParameters.push_back(field);
    db.sourceLocations.push_back(scriptFileName + "*" + std::to_string(line.sourceLine - 1));
    db.includeLevels.push_back("0*0");
  }
  AddInstallFilesGroups(script, config, configFileName, db.installFilesList);
  return file;
}

}  // namespace bundle
