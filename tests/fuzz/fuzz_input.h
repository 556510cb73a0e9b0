#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the fuzz targets.
namespace fuzz {

// The input as count fields separated by NUL bytes; the last field keeps the rest, NULs included,
// and fields the input does not reach are empty.
inline std::vector<std::string> Fields(const std::uint8_t* data, size_t size, size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> fields;
  while (fields.size() + 1 < count) {
    const size_t nul = rest.find('\0');
    fields.emplace_back(rest.substr(0, nul));
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  }
  fields.emplace_back(rest);
  return fields;
}

// A property that must hold for every input; a broken one is a finding like a crash.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
