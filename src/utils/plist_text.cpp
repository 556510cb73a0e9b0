/*
 * Reads single string values from XML property lists by plain text search rather than XML parsing.
 * PlistStringValue finds the first exact key element, takes the <string> element right after it
 * and decodes the five entities in the shared table. XmlEscaped uses the same table the other way,
 * and ReadPlistStringValue reads the file first.
 */
#include "utils/plist_text.h"

#include <array>
#include <utility>

#include "utils/errors.h"
#include "utils/file_ops.h"

namespace utils {
namespace {

// One table serves both directions, so escaping and decoding stay in step.
constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {
    {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}}};

std::string DecodeEntities(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size();) {
    bool decoded = false;
    for (const auto& [entity, character] : kEntities) {
      // Entities are tried in table order at each position, and the scan then moves past the
      // match. So "&amp;lt;" decodes to "&lt;", not "<".
      if (text.substr(i, entity.size()) == entity) {
        plain += character;
        i += entity.size();
        decoded = true;
        break;
      }
    }
    // Any other entity, such as a numeric reference, is copied as written.
    if (!decoded) plain += text[i++];
  }
  return plain;
}

}  // namespace

std::string XmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // The cast makes bytes of 0x80 and above (UTF-8 sequences) compare as large values, so they
    // pass through; only bytes below 0x20 are checked.
    if (code < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    bool replaced = false;
    for (const auto& [entity, character] : kEntities) {
      if (c == character) {
        escaped += entity;
        replaced = true;
        break;
      }
    }
    if (!replaced) escaped += c;
  }
  return escaped;
}

std::string PlistStringValue(std::string_view plistText, std::string_view key) {
  const std::string keyElement = "<key>" + std::string(key) + "</key>";
  constexpr std::string_view kOpen = "<string>";
  constexpr std::string_view kClose = "</string>";
  // Only the first occurrence of the key is used.
  const size_t keyAt = plistText.find(keyElement);
  if (keyAt == std::string_view::npos) return {};
  // Only white space may stand between the key and <string>. A <true/> or any other element there
  // gives empty.
  const size_t valueAt = plistText.find_first_not_of(" \t\r\n", keyAt + keyElement.size());
  if (valueAt == std::string_view::npos || plistText.substr(valueAt, kOpen.size()) != kOpen) {
    return {};
  }
  const size_t start = valueAt + kOpen.size();
  const size_t end = plistText.find(kClose, start);
  if (end == std::string_view::npos) return {};
  return DecodeEntities(plistText.substr(start, end - start));
}

std::string ReadPlistStringValue(const std::string& plistPath, std::string_view key) {
  try {
    return PlistStringValue(ReadFileBytes(plistPath), key);
  } catch (const IoError&) {
    // An unreadable file gives the same empty answer as a missing key.
    return {};
  }
}

}  // namespace utils
