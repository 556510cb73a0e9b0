/*
 * Holds the one EngineGlobals instance, made on first use as a function-local static. Resetting
 * puts each field back to its empty or default value and also clears the published translations.
 */
#include "engine/engine_globals.h"

#include "engine/support/translation_lists.h"

namespace engine {

namespace {
EngineGlobals& Instance() {
  static EngineGlobals globals;
  return globals;
}
}  // namespace

EngineGlobals& Globals() { return Instance(); }

void ResetGlobals() {
  EngineGlobals& g = Instance();
  g.supportFolder.clear();
  g.engineTempDir.clear();
  g.silentMode = false;
  g.mediaSwitchValue.clear();
  g.commandLineText.clear();
  g.commandLineAssignments.clear();
  g.commandLineOverrides.clear();
  g.localizationPrecedence.clear();
  g.dataFolder.clear();
  g.setupDataFolder.clear();
  g.currentDataFolder.clear();
  g.localDataFolder.clear();
  g.defaultTargetDir.clear();
  PublishTranslations({});
  // The database is replaced by a default-constructed one rather than cleared field by field.
  g.database = SetupDatabase{};
  g.originalTitle.clear();
}

}  // namespace engine
