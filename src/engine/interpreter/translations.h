#pragma once

#include <cstdint>
#include <string>

namespace engine {

class ScriptRun;

// The language chosen at the start of a run. Answers false when the user cancelled the language
// form (the run ends).
bool ChooseStartLanguage(ScriptRun& run, const std::string& setupFilePath);

// Loads the translations and runtime messages of LANGUAGE when it changed since the last load.
// Answers the version of LANGUAGE after it is written back.
std::uint64_t ReloadTranslationsIfChanged(ScriptRun& run);

// A language name may only be used in a file name when it is a plain file-name component.
bool IsPlainLanguageName(const std::string& name);

}  // namespace engine
