/*
 * Picks the language a run starts in, and loads that language's translation lists whenever the
 * LANGUAGE variable changes. Languages come from the names of translations.<language> files in the
 * support folder. ChooseStartLanguage settles the first choice from the database default, the
 * user's pick, or the language an installed copy recorded in the engine cache, and writes it to
 * LANGUAGE. ReloadTranslationsIfChanged compares LANGUAGE with the run's loadedLanguage. On a
 * change it reads the map, text, original and matrix lines, publishes them and writes LANGUAGE
 * back, which is empty when loading failed.
 */
#include "engine/interpreter/translations.h"

#include <algorithm>
#include <filesystem>

#include "engine/engine_globals.h"
#include "engine/hosts/dialog_host.h"
#include "engine/interpreter/script_run.h"
#include "engine/support/engine_cache.h"
#include "engine/support/translation_lists.h"
#include "engine/variables/variable_expansion.h"
#include "engine/variables/variable_store.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/language_file.h"
#include "utils/language_table.h"
#include "utils/line_reader.h"
#include "utils/path_text.h"
#include "utils/text_case.h"
#include "utils/truth_values.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr const char* kInit = "Initialization";

std::vector<std::string> ReadLines(const std::string& path) {
  auto reader = utils::LineReader::FromFile(path);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

// The languages offered by the translation files in the support folder.
std::vector<std::string> AvailableLanguages() {
  const std::string& support = Globals().supportFolder;
  std::vector<std::string> languages;
  std::error_code ec;
  // The error_code overload makes a missing or unreadable support folder give an empty list
  // instead of raising.
  for (const auto& entry : fs::directory_iterator(support, ec)) {
    std::string name = entry.path().filename().string();
    if (!utils::StartsWithIgnoreCase(name, "translations.")) continue;
    // The map, the originals and the shared message files carry the same prefix but are not
    // languages; e.g. translations.German gives German.
    if (utils::SameText(name, "translations.Map") ||
        utils::SameText(name, "translations.Original") || utils::ContainsIgnoreCase(name, "shared"))
      continue;
    std::string language = name.substr(std::string("translations.").size());
    if (IsPlainLanguageName(language)) languages.push_back(language);
  }
  // Sorted by byte value, so the offered order is case-sensitive, and Preselected falls back to
  // the first entry of it.
  std::sort(languages.begin(), languages.end());
  return languages;
}

// Answers the system language if a file offers it, else the database default, else the first
// listed. The list must not be empty, which ChooseStartLanguage checks before calling.
std::string Preselected(const std::vector<std::string>& languages) {
  std::string system = utils::LanguageNameOfLcid(utils::DefaultLanguageLcid());
  // Names compare ignoring case, and the list's own spelling is what is answered.
  for (const auto* wanted : {&system, &Globals().database.defaultLanguage})
    for (const auto& language : languages)
      if (utils::SameText(language, *wanted)) return language;
  return languages.front();
}

std::string SetupName(const std::string& setupFilePath) {
  return utils::NameWithoutExtension(utils::FileNameOf(setupFilePath));
}

// The language the installed product was set up in, from the engine cache.
std::string InstalledLanguage(const std::string& setupFilePath) {
  const auto& db = Globals().database;
  std::string name = SetupName(setupFilePath);
  // In build mode 3 the path has no revision level. E.g. a setup file /Volumes/x/Setup.pkg with
  // revision R1 gives the cache folder followed by R1/Setup.app/Contents/Library/Setup.lan.
  std::string revision = db.buildMode == 3 ? std::string() : db.revisionCode;
  std::string path = GetEngineCacheFolder(UseAllUsersEngineCache(setupFilePath)) + revision + "/" +
                     name + ".app/Contents/Library/" + name + ".lan";
  if (!utils::FileExistsEx(path, false)) return {};
  auto reader = utils::LineReader::FromFile(path);
  // Only the first line is read. It must pass IsPlainLanguageName, since it later becomes part of
  // a file name.
  std::string language = reader.ReadLine();
  return IsPlainLanguageName(language) ? language : std::string();
}

}  // namespace

bool IsPlainLanguageName(const std::string& name) {
  // Rejects empty, "." and "..", and any name holding '/' or a NUL byte (the two-character string
  // includes the NUL). Appending such a name to the support folder and "translations." therefore
  // names a file in that folder itself.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool ChooseStartLanguage(ScriptRun& run, const std::string& setupFilePath) {
  const auto& g = Globals();
  run.currentLanguage.clear();
  // Any value unequal to the next LANGUAGE makes ReloadTranslationsIfChanged load. Starting from
  // this text, the first non-empty LANGUAGE loads unless it is this very text.
  run.loadedLanguage = "ZILCH";
  DefineVariable("LANGUAGE", "", kInit);
  // Without the original title's .mtx matrix there are no translations, and LANGUAGE stays empty.
  if (!utils::FileExistsEx(g.supportFolder + g.originalTitle + ".mtx", false)) return true;

  std::vector<std::string> languages = AvailableLanguages();
  const std::string& defaultLanguage = g.database.defaultLanguage;
  for (const auto& language : languages)
    if (utils::SameText(language, defaultLanguage)) run.currentLanguage = defaultLanguage;
  // With no language files the function returns before LANGUAGE is rewritten, so it stays empty.
  if (languages.empty()) return true;

  bool maintenance = utils::TextToBoolDefault(GetVariable("MAINTENANCE"), false);
  // A .msp of the same name beside the setup file counts like maintenance: the language is not
  // asked again.
  bool patchBeside =
      utils::FileExistsEx(fs::path(setupFilePath).replace_extension(".msp").string(), false);
  // The language is asked for only on a fresh setup; silent mode takes the preselection without
  // showing a form.
  if (g.database.askLanguage && !maintenance && !patchBeside) {
    std::string preselected = Preselected(languages);
    if (g.silentMode) {
      run.currentLanguage = preselected;
    } else {
      auto chosen = GetDialogHost().SelectLanguage(languages, preselected);
      // Cancelling the form ends the run.
      if (!chosen) return false;
      run.currentLanguage = *chosen;
    }
  } else if (maintenance || patchBeside) {
    // Maintenance and patches reuse the installed language. When the cache has none, the database
    // default stays, if a file offered it.
    std::string installed = InstalledLanguage(setupFilePath);
    if (!installed.empty()) run.currentLanguage = installed;
  }
  DefineVariable("LANGUAGE", run.currentLanguage, kInit);
  return true;
}

std::uint64_t ReloadTranslationsIfChanged(ScriptRun& run) {
  run.currentLanguage = GetVariable("LANGUAGE");
  if (!run.currentLanguage.empty() && run.currentLanguage != run.loadedLanguage) {
    // Recorded before loading, so a failed load also counts as done for this name.
    run.loadedLanguage = run.currentLanguage;
    try {
      if (!IsPlainLanguageName(run.currentLanguage))
        throw utils::IoError("Not a language name: " + run.currentLanguage);
      const auto& g = Globals();
      const std::string& support = g.supportFolder;
      TranslationLists lists;
      lists.map = ReadLines(support + "translations.Map");
      for (auto& entry : lists.map)
        entry =
            utils::ReplaceAllIgnoreCase(utils::ReplaceAllIgnoreCase(entry, ".dfm", ""), ".lfm", "");
      lists.texts = ReadLines(support + "translations." + run.currentLanguage);
      lists.originals = ReadLines(support + "translations.Original");
      lists.matrix = ReadLines(support + g.originalTitle + ".mtx");
      // Reached only when all four files were read; a failure before this point publishes nothing.
      PublishTranslations(std::move(lists));
      std::string messages = support + "shared.translations." + run.currentLanguage;
      // Runtime messages are optional; a language without them still switches.
      if (utils::FileExistsEx(messages, false)) utils::LoadLanguageFile(messages);
    } catch (const std::exception&) {
      // Any failure, including a name IsPlainLanguageName rejects, leaves the run without a
      // language, and the empty value is written to LANGUAGE below. This holds even when the lists
      // were already published.
      run.currentLanguage.clear();
    }
  }
  // The answer is what DefineVariable returns for this rewrite.
  return DefineVariable("LANGUAGE", run.currentLanguage, kInit);
}

}  // namespace engine
