#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace native {

// A "Content-Length" value: a decimal number of bytes, blanks around it allowed; none when the
// text is not one.
std::optional<std::int64_t> ParseContentLength(const std::string& text);

}  // namespace native
