#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// A folder of the fuzz target's own for the files an input becomes, made once per process.
namespace fuzz {

inline const std::string& Folder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string path =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zelt-fuzz-XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) std::abort();
    return path;
  }();
  return folder;
}

inline std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = Folder() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    std::abort();
  std::fclose(file);
  return path;
}

}  // namespace fuzz
