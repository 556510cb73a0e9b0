/*
 * Rewrites download addresses as text: blanks percent-encoded for the request, and a shown form
 * without user information, query or fragment.
 */
#include "native/download/url_text.h"

#include <algorithm>

namespace native {

std::string EncodeBlanks(const std::string& url) {
  std::string result;
  result.reserve(url.size());
  for (char c : url) {
    if (c == ' ')
      result += "%20";
    else
      result += c;
  }
  return result;
}

std::string UrlForDisplay(const std::string& url) {
  // With no "?" or "#", find_first_of gives npos and the whole address is kept.
  std::string shown = url.substr(0, url.find_first_of("?#"));
  const std::size_t scheme = shown.find("://");
  const std::size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t authorityEnd = std::min(shown.find('/', authorityStart), shown.size());
  const std::size_t at = shown.rfind('@', authorityEnd - 1);
  if (at != std::string::npos && at >= authorityStart && authorityEnd > authorityStart)
    shown.erase(authorityStart, at + 1 - authorityStart);
  return shown;
}

}  // namespace native
