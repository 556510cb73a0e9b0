#pragma once

#include <string>
#include <string_view>

// Reading single values from XML property lists (Info.plist), and making texts safe to write in
// them.
namespace utils {

// The text with < > & " ' written as the entities that PlistStringValue decodes; control
// characters that XML does not allow (all below a blank but tab, LF and CR) are left out.
std::string XmlEscaped(std::string_view text);

// The text of the <string> element right after <key>key</key> (keys compare exactly), with the
// XML entities &lt; &gt; &amp; &quot; &apos; decoded; empty when there is none.
std::string PlistStringValue(std::string_view plistText, std::string_view key);

// As PlistStringValue on the file's content; empty when the file cannot be read.
std::string ReadPlistStringValue(const std::string& plistPath, std::string_view key);

}  // namespace utils
