// The installed copy's state file and ".par" as a user or a disk may leave them: whatever loads
// is written back so that the next load reads the same, or the writer refuses it; the action
// states always come back in pairs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/features/feature_lists.h"
#include "engine/features/state_file.h"
#include "engine/interpreter/action_state_file.h"
#include "engine/interpreter/action_states.h"
#include "engine/variables/variable_store.h"
#include "fuzz_folder.h"
#include "fuzz_input.h"
#include "utils/errors.h"

namespace {

void StateFileRoundTrip(const std::string& content) {
  engine::ClearVariables();
  const std::string path = fuzz::WriteFile("s.dat", content);
  engine::FeatureLists model;
  const auto load = engine::LoadStateFile(model, path, false, true);
  if (load.outcome != engine::StateFileLoad::Outcome::kLoaded) return;
  const std::string again = fuzz::Folder() + "/again.dat";
  try {
    engine::SaveStateFile(model, again, false, true, {}, 0600);
  } catch (const utils::RuntimeError&) {
    return;  // an entry the reader would read as another line
  }
  engine::FeatureLists reloaded;
  fuzz::Check(engine::LoadStateFile(reloaded, again, false, true).outcome ==
                  engine::StateFileLoad::Outcome::kLoaded,
              "a written state file loads");
  fuzz::Check(reloaded.Names() == model.Names(), "the names read back");
  fuzz::Check(reloaded.States() == model.States(), "the states read back");
  // The renewal keeps groups 1-10 as they are.
  engine::SaveStateFile(model, path, false, false, {}, 0600);
  engine::FeatureLists renewed;
  fuzz::Check(engine::LoadStateFile(renewed, path, false, true).outcome ==
                  engine::StateFileLoad::Outcome::kLoaded,
              "a renewed state file loads");
  fuzz::Check(renewed.Names() == model.Names(), "the renewal keeps the names");
}

void ActionStatesRoundTrip(const std::string& content, const std::string& runLine) {
  const std::string path = fuzz::WriteFile("s.par", content);
  engine::ActionStates states;
  engine::LoadActionStateFile(path, states);
  fuzz::Check(states.size() % 2 == 0, "the loaded states are pairs");
  states.Append("A1");
  states.Append(runLine);
  std::string text;
  try {
    text = engine::ActionStateFileText(states);
  } catch (const utils::RuntimeError&) {
    fuzz::Check(runLine.find_first_of("\r\n") != std::string::npos,
                "only a line break of the run's own state is refused");
    return;
  }
  fuzz::WriteFile("again.par", text);
  engine::ActionStates again;
  engine::LoadActionStateFile(fuzz::Folder() + "/again.par", again);
  fuzz::Check(engine::ActionStateFileText(again) == text, "the written states read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const auto fields = fuzz::Fields(data, size, 3);
  StateFileRoundTrip(fields[2]);
  ActionStatesRoundTrip(fields[2], fields[0]);
  engine::ClearVariables();
  return 0;
}
