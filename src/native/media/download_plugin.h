#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/service_slot.h"

// An optional download plug-in library: its entry "RunTimeDownloadW" fetches one URL into a
// file. The runtime never names one itself; a caller that does goes through the loader below.
namespace native {

// What the entry is called with; the progress answers whether to go on.
struct PluginDownload {
  std::intptr_t windowHandle = 0;
  std::string url, target, param1, param2, param3, param4, extra;
  bool resume = false;
  std::function<bool(int percent, const std::string& text)> progress;
};

class DownloadPlugin {
 public:
  virtual ~DownloadPlugin() = default;  // unloads the library
  // Calls the entry; true when it answered 0.
  virtual bool Download(const PluginDownload& call) = 0;
};

class DownloadPluginLoader {
 public:
  virtual ~DownloadPluginLoader() = default;
  // The loaded library, or nullptr when it is refused, does not load or has no entry.
  virtual std::unique_ptr<DownloadPlugin> Load(const std::string& path) = 0;
};

// Why a library path is refused before loading (empty when it may be loaded): the loader
// opens only an absolute path to a regular file (not a link) that group and others cannot
// write.
std::string WhyPluginRefused(const std::string& path);

DownloadPluginLoader& GetDownloadPluginLoader();
using ScopedDownloadPluginLoader = platform::ServiceSlot<DownloadPluginLoader>::Scoped;

}  // namespace native
