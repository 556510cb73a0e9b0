/*
 * Looks languages up in one fixed table of LCID, name and code page, all held as text. Names go
 * through FindByName, which first maps the known misspellings to their table names and then
 * compares ignoring letter case. An unknown name falls back to English's values.
 */
#include "utils/language_table.h"

#include <array>
#include <cstdlib>

#include "utils/text_case.h"

namespace utils {
namespace {

struct Language {
  std::string_view lcid;
  std::string_view name;
  std::string_view codePage;
};

// Each LCID is kept as decimal text, so a lookup by number compares against std::to_string of it.
constexpr std::array<Language, 35> kLanguages{{
    {"1025", "Arabic", "1256"},
    {"1027", "Catalan", "1252"},
    {"1028", "Chinese (Taiwan)", "950"},
    {"2052", "Chinese (PRC)", "936"},
    {"1029", "Czech", "1250"},
    {"1030", "Danish", "1252"},
    {"1031", "German", "1252"},
    {"1032", "Greek", "1253"},
    {"1033", "English", "1252"},
    {"3082", "Spanish", "1252"},
    {"1061", "Estonian", "1257"},
    {"1035", "Finnish", "1252"},
    {"1036", "French", "1252"},
    {"1037", "Hebrew", "1255"},
    {"1038", "Hungarian", "1250"},
    {"1040", "Italian", "1252"},
    {"1041", "Japanese", "932"},
    {"1042", "Korean", "949"},
    {"1063", "Lithuanian", "1257"},
    {"1062", "Latvian", "1257"},
    {"1043", "Dutch", "1252"},
    {"1044", "Norwegian", "1252"},
    {"1045", "Polish", "1250"},
    {"1046", "Portuguese (Brazil)", "1252"},
    {"2070", "Portuguese (Portugal)", "1252"},
    {"1048", "Romanian", "1250"},
    {"1049", "Russian", "1251"},
    {"1050", "Croatian", "1250"},
    {"1051", "Slovak", "1250"},
    {"1053", "Swedish", "1252"},
    {"1054", "Thai", "874"},
    {"1055", "Turkish", "1254"},
    {"1060", "Slovenian", "1250"},
    {"1066", "Vietnamese", "1258"},
    {"1069", "Basque", "1252"},
}};

// Misspellings that setups have used for two of the names.
struct Alias {
  std::string_view alias;
  std::string_view name;
};
constexpr std::array<Alias, 2> kAliases{{
    {"Portugese (Brazil)", "Portuguese (Brazil)"},
    {"Portugese (Portugal)", "Portuguese (Portugal)"},
}};

// Returns a pointer into the static table, or nullptr. For example, "portugese (brazil)" becomes
// "Portuguese (Brazil)" and finds LCID 1046.
const Language* FindByName(std::string_view name) {
  for (const Alias& alias : kAliases) {
    if (SameText(name, alias.alias)) name = alias.name;
  }
  for (const Language& language : kLanguages) {
    if (SameText(name, language.name)) return &language;
  }
  return nullptr;
}

}  // namespace

int DefaultLanguageLcid(std::string_view /*unused*/) { return 1033; }

std::string LanguageNameOfLcid(int lcid) {
  // For example, 2052 becomes "2052" and finds "Chinese (PRC)", while a number not in the table
  // gives an empty name.
  const std::string text = std::to_string(lcid);
  for (const Language& language : kLanguages) {
    if (language.lcid == text) return std::string(language.name);
  }
  return {};
}

std::string LcidOfLanguage(std::string_view name) {
  const Language* language = FindByName(name);
  return std::string(language ? language->lcid : "1033");
}

std::string CodePageOfLanguage(std::string_view name) {
  const Language* language = FindByName(name);
  return std::string(language ? language->codePage : "1252");
}

std::string LocaleLanguageCode() {
  const char* value = std::getenv("LC_CTYPE");
  // Cuts the raw value without looking at its form: "de_DE.UTF-8" gives "de", "C" gives "C" and an
  // empty value gives an empty text.
  return value ? std::string(value).substr(0, 2) : std::string();
}

}  // namespace utils
