#pragma once

#include <string>

namespace utils {

// The language of the user's locale without its region, in lower case ("de" for "de_AT.UTF-8"):
// from LC_ALL, else LC_MESSAGES, else LANG, the first one set. The C locale (also when none is
// set) speaks English: "en".
std::string UserLanguageCode();

}  // namespace utils
