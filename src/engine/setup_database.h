#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/script_lists.h"

namespace engine {

// Everything the setup database carries, in the engine's terms. The reader fills it; the
// start-up sequence hands it to the engine.
struct SetupDatabase {
  ScriptLists script;                           // items 1, 2, 4 and 11
  utils::TextList scriptParameters;             // item 3, "$" fields already restored
  std::string productCode;                      // item 5
  std::string productTitle;                     // item 6
  std::string companyName;                      // item 8, first line
  std::string setupVersion;                     // item 9
  std::vector<std::string> mediaPasswordTable;  // item 10: name, stored entry, ...
  std::int32_t buildMode = 0;                   // item 12: 0 CD, 1 SFX, 2 WEB, 3 PATCH
  std::vector<std::string> componentSizes;      // item 13: name, size, ...
  std::string revisionCode;                     // item 14
  std::vector<std::string> mediaFileMoves;      // item 15: archive, file, sub-folder, ...
  bool askLanguage = false;                     // item 16
  std::string defaultLanguage;                  // item 17
  std::vector<std::string> commandHeaders;      // item 18
  std::vector<std::string> compilerVariables;   // item 19: name, value, ...
  utils::TextList sourceLocations;              // item 21: "file*line" per script line
  std::int64_t nativeProgressTotal = 0;         // item 22
  std::vector<std::string> installFilesList;    // item 23
  utils::TextList includeLevels;                // item 24: "include*depth" per script line
  std::string buildDate;                        // item 25, YYYYMMDD or empty
};

}  // namespace engine
