/*
 * Takes the language part of the first non-empty value of LC_ALL, LC_MESSAGES and LANG. For
 * example, "pt_BR.UTF-8" gives "pt", while unset, "C" or "POSIX" give "en".
 */
#include "utils/locale_language.h"

#include <cstdlib>

#include "utils/text_case.h"

namespace utils {

std::string UserLanguageCode() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  const std::string language = locale.substr(0, locale.find_first_of("_.@"));
  if (language.empty() || language == "C" || language == "POSIX") return "en";
  return LowerCase(language);
}

}  // namespace utils
