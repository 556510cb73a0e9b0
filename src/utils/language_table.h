#pragma once

#include <string>
#include <string_view>

// Language names of the runtime with their Windows language identifiers (LCID) and code pages,
// which setups use to name and choose their languages.
namespace utils {

// The LCID of the system language. The runtime takes no language from the system, so this is
// always English (1033); the argument is accepted for the interpreter's call and not used.
int DefaultLanguageLcid(std::string_view unused = {});

// The table's name for an LCID; empty for an LCID that is not in the table.
std::string LanguageNameOfLcid(int lcid);

// The LCID (decimal text) of a language name, ignoring letter case; "1033" for an unknown name.
std::string LcidOfLanguage(std::string_view name);

// The code page (decimal text) of a language name, ignoring letter case; "1252" for an unknown
// name, the code page of the fallback language English.
std::string CodePageOfLanguage(std::string_view name);

// The first two bytes of the LC_CTYPE environment variable; empty when it is not set.
std::string LocaleLanguageCode();

}  // namespace utils
