// The setup database reader on arbitrary bytes: it either raises the runtime's own error or gives
// a database whose script parameters the engine can look up.
#include <cstdint>
#include <string_view>

#include "engine/script_lists.h"
#include "fuzz_input.h"
#include "stub/setup_database_reader.h"
#include "utils/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  stub::DatabaseFile file;
  try {
    file = stub::ParseSetupDatabase(std::string_view(reinterpret_cast<const char*>(data), size),
                                    "fuzz.msi");
  } catch (const utils::RuntimeError&) {
    return 0;
  }
  const engine::ParameterLists lists{engine::ParameterStore(file.data.scriptParameters)};
  for (const auto& key : file.data.script.keys) {
    try {
      engine::GetScriptParameter(lists, key, 1);
    } catch (const utils::RuntimeError&) {
      // a field past the end of the store
    }
  }
  return 0;
}
