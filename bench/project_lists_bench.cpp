// The project-list loader on include diamonds (each level includes the next twice) and long
// chains of includes, each at two sizes; best of three rounds.
// Usage: zelt_project_lists_bench [quick]   (quick: the smaller size of each only)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/project_lists/project_script.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Line {
  std::string command, key, field;
};

// A script file in its five sections: commands, keys, the store, comment flags, media blocks.
void WriteScript(const fs::path& path, const std::vector<Line>& lines) {
  std::string commands, keys, store, flags;
  for (const auto& line : lines) {
    commands += line.command + "\n";
    keys += line.key + "\n";
    store += line.key + "\n" + line.field + "\n";
    flags += "\n";
  }
  std::ofstream(path) << commands << "$\n" << keys << "$\n" << store << "$\n" << flags << "$\n";
}

// A list file naming main.zelt, with the settings up to S23 (the rest take their defaults).
fs::path WriteListFile(const fs::path& folder) {
  std::ofstream list(folder / "list.txt");
  list << "main.zelt\n$\n$\n$\n$\n2\ntwo\nTRUE\n";
  for (int i = 4; i <= 20; ++i) list << "S" << i << "\n";
  list << "FALSE\nS22\nFALSE\n";
  return folder / "list.txt";
}

Line Include(const fs::path& file, const std::string& key) {
  return {"Include Script", key, file.string() + "|" + key};
}

Line Value(const std::string& key) { return {"Set Variable", key, "V"}; }

// d0 to d<levels>: each includes the next twice; the last holds four lines.
void WriteDiamond(const fs::path& folder, int levels) {
  const auto file = [&](int level) { return folder / ("d" + std::to_string(level) + ".zelt"); };
  for (int level = 0; level < levels; ++level) {
    const std::string n = std::to_string(level);
    WriteScript(file(level), {Value("D" + n), Include(file(level + 1), "A" + n),
                              Include(file(level + 1), "B" + n)});
  }
  WriteScript(file(levels), {Value("L1"), Value("L2"), Value("L3"), Value("L4")});
  WriteScript(folder / "main.zelt", {Include(file(0), "M")});
}

// c0 to c<links - 1>: each holds a line and includes the next.
void WriteChain(const fs::path& folder, int links) {
  const auto file = [&](int link) { return folder / ("c" + std::to_string(link) + ".zelt"); };
  for (int link = 0; link < links; ++link) {
    const std::string n = std::to_string(link);
    std::vector<Line> lines = {Value("C" + n)};
    if (link + 1 < links) lines.push_back(Include(file(link + 1), "I" + n));
    WriteScript(file(link), lines);
  }
  WriteScript(folder / "main.zelt", {Include(file(0), "M")});
}

struct Figure {
  double seconds = 1e9;
  size_t lines = 0;
  std::string refusal;  // the loader's error, when it refused the project
};

template <typename Write>
Figure Measure(const fs::path& root, const std::string& name, Write write) {
  const fs::path folder = root / name;
  fs::create_directories(folder);
  write(folder);
  const fs::path list = WriteListFile(folder);
  Figure figure;
  for (int round = 0; round < 3; ++round) {
    std::string message;
    const auto start = Clock::now();
    try {
      engine::LoadProjectScript(list, "", "", "", -1, -1, false, message);
    } catch (const std::exception& e) {
      figure.refusal = e.what();
    }
    figure.seconds =
        std::min(figure.seconds, std::chrono::duration<double>(Clock::now() - start).count());
    if (figure.refusal.empty()) figure.lines = engine::LoadedProjectScript().script.commands.size();
    engine::FreeProjectScript();
  }
  return figure;
}

void Report(const std::string& title, const Figure& figure) {
  if (!figure.refusal.empty()) {
    std::printf("%-22s refused after %.3f s: %.60s\n", title.c_str(), figure.seconds,
                figure.refusal.c_str());
    return;
  }
  std::printf("%-22s %9zu lines %8.3f s %12.0f lines/s\n", title.c_str(), figure.lines,
              figure.seconds, static_cast<double>(figure.lines) / figure.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "quick";
  char pattern[] = "/tmp/zelt-project-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 2;
  const fs::path root = pattern;
  for (int levels : {12, 15}) {
    if (quick && levels > 12) break;
    Report("diamond, " + std::to_string(levels) + " levels",
           Measure(root, "d" + std::to_string(levels),
                   [levels](const fs::path& f) { WriteDiamond(f, levels); }));
  }
  for (int links : {1000, 10000}) {
    if (quick && links > 1000) break;
    Report("chain, " + std::to_string(links) + " includes",
           Measure(root, "c" + std::to_string(links),
                   [links](const fs::path& f) { WriteChain(f, links); }));
  }
  fs::remove_all(root);
  return 0;
}
