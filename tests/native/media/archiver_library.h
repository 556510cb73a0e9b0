#pragma once

#include <string>

// The real archiver as zelt.lib in a library folder of the test's own, for as long as the
// object lives.
namespace media_test {

inline constexpr const char* kArchiver = "/usr/bin/7zz";

class ArchiverLibrary {
 public:
  ArchiverLibrary() = default;
  ~ArchiverLibrary();
  ArchiverLibrary(const ArchiverLibrary&) = delete;
  ArchiverLibrary& operator=(const ArchiverLibrary&) = delete;

  // False (and nothing changed) when the archiver is not installed.
  bool Use(const std::string& libraryFolder);

 private:
  std::string savedLibrary_;
};

}  // namespace media_test
