// Pre-loads 30 form files of the corpus into the widget model, as start-up pre-loads the 30
// dialogs of a setup (read the file, parse it, build the form), and prints the time per page
// and its ratio to only reading the files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/lfm/form_reader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kPages = 30;
constexpr int kRounds = 5;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> Pages(const fs::path& corpus) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(corpus))
    if (entry.path().extension() == ".lfm") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.size() > kPages) files.resize(kPages);
  return files;
}

// Best of the rounds, in microseconds for all pages.
template <class Work>
double BestMicros(Work work) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path corpus =
      argc > 1 ? fs::path(argv[1]) : fs::path(ZELT_SOURCE_DIR) / "tests/data/lfm-corpus";
  std::vector<fs::path> pages = Pages(corpus);
  if (pages.size() < kPages) {
    std::fprintf(stderr, "need %zu form files below %s\n", kPages, corpus.c_str());
    return 1;
  }
  size_t bytes = 0, components = 0;
  double load = BestMicros([&] {
    bytes = components = 0;
    for (const fs::path& page : pages) {
      std::string text = ReadFile(page);
      bytes += text.size();
      ui::lfm::FormReadOptions options;
      options.file_name = page.filename().string();
      options.accept_unknown_classes = true;
      components += ui::lfm::ReadForm(text, options)->Components().size();
    }
  });
  double read_only = BestMicros([&] {
    for (const fs::path& page : pages) bytes += ReadFile(page).size() > 0 ? 0 : 1;
  });
  std::printf("%zu pages, %zu KiB, %zu components\n", pages.size(), bytes / 1024, components);
  std::printf("pre-load: %.1f us in all, %.1f us per page\n", load, load / pages.size());
  std::printf("reading the files only: %.1f us in all (pre-load costs %.1f times that)\n",
              read_only, load / read_only);
  return 0;
}
