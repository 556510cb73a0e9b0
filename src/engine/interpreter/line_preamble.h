#pragma once

#include <cstdint>
#include <string>

namespace engine {

class ScriptRun;

// What runs before every line, up to the fetch of the line: the message pump every 315 ms, the
// settings the script may change (LOGGED, SILENT, TITLE, PELKLOGO, OVERRIDECACHE), DATE and TIME,
// the translations of LANGUAGE, and the engine-cache names.
void RunLinePreamble(ScriptRun& run, std::uint32_t& lastPumpTick, const std::string& setupName);

// After the fetch: ABORT follows the cancel flag.
void RefreshAbortVariable();

}  // namespace engine
