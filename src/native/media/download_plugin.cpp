/*
 * Loads a download plug-in library after checking its path, finds its entry and wraps it so that a
 * download call with a std::function progress handler can cross the C interface. Download points a
 * thread-local pointer at the call, so the context-free progress callback reaches that call's
 * handler, and clears it after the entry returns. An answer of 0 from the plug-in means success,
 * and the library stays loaded until the wrapper is destroyed.
 */
#include "native/media/download_plugin.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "utils/unique_fd.h"

namespace native {
namespace {

// The entry's C calling form: texts as zero-terminated 8-bit strings, the flag as a byte, 0 for
// success. The progress callback carries no context, so the calling thread's call is found
// through a thread-local pointer.
using ProgressEntry = int (*)(int percent, const char* text);
using DownloadEntry = int (*)(std::intptr_t window, const char* url, const char* target,
                              const char* p1, const char* p2, const char* p3, const char* p4,
                              const char* extra, unsigned char resume, ProgressEntry progress);

thread_local const PluginDownload* currentCall = nullptr;

int ProgressThunk(int percent, const char* text) {
  // With no call or no handler, the entry is told to go on (1); a null text reaches the handler as
  // an empty string.
  if (currentCall == nullptr || !currentCall->progress) return 1;
  return currentCall->progress(percent, text != nullptr ? text : "") ? 1 : 0;
}

class LoadedPlugin : public DownloadPlugin {
 public:
  LoadedPlugin(void* library, DownloadEntry entry) : library_(library), entry_(entry) {}
  ~LoadedPlugin() override { ::dlclose(library_); }

  bool Download(const PluginDownload& call) override {
    currentCall = &call;
    const int answer =
        entry_(call.windowHandle, call.url.c_str(), call.target.c_str(), call.param1.c_str(),
               call.param2.c_str(), call.param3.c_str(), call.param4.c_str(), call.extra.c_str(),
               call.resume ? 1 : 0, &ProgressThunk);
    currentCall = nullptr;
    return answer == 0;
  }

 private:
  void* library_;
  DownloadEntry entry_;
};

class LibraryLoader : public DownloadPluginLoader {
 public:
  std::unique_ptr<DownloadPlugin> Load(const std::string& path) override {
    // The path checks run first, so a refused path is never handed to dlopen.
    if (!WhyPluginRefused(path).empty()) return nullptr;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    // A library without the entry is closed at once, so only a found entry ever owns a library
    // handle.
    auto entry = reinterpret_cast<DownloadEntry>(::dlsym(library, "RunTimeDownloadW"));
    if (entry == nullptr) {
      ::dlclose(library);
      return nullptr;
    }
    return std::make_unique<LoadedPlugin>(library, entry);
  }
};

}  // namespace

std::string WhyPluginRefused(const std::string& path) {
  if (path.empty() || path[0] != '/') return "not an absolute path";
  // O_NOFOLLOW makes a link as the last component fail to open, and O_NONBLOCK keeps a FIFO from
  // blocking the open.
  utils::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return "cannot be opened (or is a link)";
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return "not a regular file";
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by group or others";
  return "";
}

DownloadPluginLoader& GetDownloadPluginLoader() {
  return platform::ServiceSlot<DownloadPluginLoader>::Get<LibraryLoader>();
}

}  // namespace native
