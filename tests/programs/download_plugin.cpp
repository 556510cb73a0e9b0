// A download plug-in library for the tests: "downloads" a URL by writing a text that shows what
// the entry was called with. A URL that holds "fail" fails; a progress answer of 0 stops it.
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int RunTimeDownloadW(std::intptr_t /*window*/, const char* url, const char* target,
                                const char* p1, const char* /*p2*/, const char* /*p3*/,
                                const char* /*p4*/, const char* extra, unsigned char resume,
                                int (*progress)(int percent, const char* text)) {
  if (std::strstr(url, "fail") != nullptr) return 1;
  if (progress(50, "half way") == 0) return 2;
  std::FILE* file = std::fopen(target, "w");
  if (file == nullptr) return 3;
  std::fprintf(file, "%s|%s|%s|%d", url, p1, extra, resume);
  return std::fclose(file) == 0 ? 0 : 3;
}
