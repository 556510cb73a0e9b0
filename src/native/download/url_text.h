#pragma once

#include <string>

// Download addresses as requested and as shown.
namespace native {

// Every blank written as "%20".
std::string EncodeBlanks(const std::string& url);

// The address without user name, password, query and fragment, for progress texts and logs.
std::string UrlForDisplay(const std::string& url);

}  // namespace native
