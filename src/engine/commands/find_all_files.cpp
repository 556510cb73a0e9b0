#include "engine/commands/find_all_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "engine/hosts/progress_display.h"
#include "utils/file_mask.h"

namespace engine {

std::atomic<int> FindAllFilesPulse{0};

namespace {

struct Entry {
  std::string name;
  bool folder = false;
  bool link = false;
};

// One pass over the folder; the folder pass and the file pass both read from it.
std::vector<Entry> ReadFolder(const std::string& folder) {
  std::vector<Entry> entries;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          ::closedir);
  if (!dir) return entries;
  while (const dirent* d = ::readdir(dir.get())) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    Entry e{name, d->d_type == DT_DIR, d->d_type == DT_LNK};
    if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
      const std::string path = folder + name;
      struct stat info {};
      if (d->d_type == DT_UNKNOWN && ::lstat(path.c_str(), &info) == 0)
        e.link = S_ISLNK(info.st_mode);
      // A link counts as what it points to.
      e.folder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

bool Stopped(const ui::WorkerRun* worker) { return worker != nullptr && worker->StopRequested(); }

void Search(const std::string& folder, const std::string& mask, bool recursive, bool folders,
            bool followLinks, const ui::WorkerRun* worker, std::vector<std::string>& found) {
  const std::vector<Entry> entries = ReadFolder(folder);
  for (const Entry& e : entries) {
    if (!e.folder) continue;
    if (recursive && (!e.link || followLinks)) {
      Search(folder + e.name + "/", mask, recursive, folders, followLinks, worker, found);
      if (Stopped(worker)) return;
    }
    if (folders) found.push_back(folder + e.name);
  }
  for (const Entry& e : entries) {
    if (e.folder || (!mask.empty() && !utils::MatchesMask(e.name, mask))) continue;
    std::string path = folder + e.name;
    ReportThreadProgress(path, -1, 0, 0);
    found.push_back(std::move(path));
    if (Stopped(worker)) return;
  }
}

bool NeedsQuotes(const std::string& path) {
  for (unsigned char c : path)
    if (c <= ' ' || c == 0x7f || c == '"' || c == '|') return true;
  return path.empty();
}

}  // namespace

std::vector<std::string> FindAllFiles(const std::string& pattern, bool recursive, bool folders,
                                      bool followLinks, const ui::WorkerRun* worker) {
  int pulse = FindAllFilesPulse.load();
  while (!FindAllFilesPulse.compare_exchange_weak(pulse, (pulse + 1) % 101)) {
  }
  ReportThreadProgress("$IGNORE$", (pulse + 1) % 101, 100, 0);
  const size_t slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  const std::string mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::vector<std::string> found;
  Search(folder, mask, recursive, folders, followLinks, worker, found);
  return found;
}

std::string JoinFoundPaths(const std::vector<std::string>& paths) {
  std::string text;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) text += '|';
    const std::string& p = paths[i];
    if (!NeedsQuotes(p)) {
      text += p;
      continue;
    }
    text += '"';
    for (char c : p) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

void TFindAllFilesThread::Execute() {
  found_ = FindAllFiles(run_->FindAllFilesFolder, run_->FindAllFilesRecursive,
                        run_->FindAllFilesFolders, run_->FindAllFilesFollowLinks, run_.get());
}

void TFindAllFilesThread::FindAllFilesDone() { run_->FindAllFilesResult = std::move(found_); }

void StartFindAllFilesThread(std::shared_ptr<FindAllFilesRun> run) {
  auto worker = std::make_shared<TFindAllFilesThread>(run);
  ui::StartWorker(
      run, [worker] { worker->Execute(); }, [worker] { worker->FindAllFilesDone(); });
}

}  // namespace engine
