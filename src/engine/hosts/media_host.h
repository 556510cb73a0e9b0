#pragma once

#include <string>
#include <vector>

#include "platform/service_slot.h"

namespace engine {

class ScriptRun;

// What a "Web Media Block" line prepares for the blocks that follow it.
struct MediaBlockRequest {
  std::string blockName;          // a folder of the data folder, e.g. "Part1/" or "OFFLINE/"
  std::vector<std::string> urls;  // tried in order
  std::string archive;            // where a download goes: the data folder + name + ".7zip"
  std::string password;           // for the archiver; never traced or shown
  std::string plugin;             // a download plug-in library; empty for none
  std::string pluginExtra;
};

// Kept for the whole run, carried from one block to the next.
struct MediaAcquisitionState {
  std::string text1, text2, text3, text4;   // handed to the downloader
  bool resume = true;                       // changed by the download question
  std::vector<std::string> usedLocalMedia;  // rejected local archives, upper-cased
};

// The media work of the native layer, which lies above the engine; the start-up installs the
// real one. Without it a block is taken as there and a folder copy fails.
class MediaHost {
 public:
  virtual ~MediaHost() = default;
  // Raises utils::RuntimeError with the message to show when the block cannot be had.
  virtual void AcquireMediaBlock(ScriptRun& run, const MediaBlockRequest& request,
                                 MediaAcquisitionState& state) = 0;
  // Copies every file below source into target with its mode; false at the first failure.
  virtual bool CopyFolderTree(const std::string& source, const std::string& target) = 0;
};

MediaHost& GetMediaHost();
using ScopedMediaHost = platform::ServiceSlot<MediaHost>::Scoped;

}  // namespace engine
