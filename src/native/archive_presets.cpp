/*
 * Turns a compression level text into the archiver's switch text and back again.
 * CompressionSwitches picks a preset by level and puts in front of it the header encryption switch
 * and a thread switch, which comes from the processor count and the preset's dictionary settings.
 * CompressionLevelOf rebuilds the switch text of each level under both header choices and
 * compares, so it finds a level only while ProcessorCount answers what it did when the text was
 * built.
 */
#include <unistd.h>

#include <array>
#include <atomic>

#include "native/archive_tool.h"
#include "utils/text_case.h"

namespace native {
namespace {

// Levels 4 to 8 share this preset, so CompressionLevelOf, trying levels from 0 upward, answers "4"
// for any of their texts.
constexpr const char* kStrongestPreset =
    "-ms=on -mhc=on -m0=BCJ2 -m1=LZMA2 -m1d=26 -m1mf=bt4 -m1fb=64 -m2=LZMA2 -m2d=20 -m2mf=bt4 "
    "-m2fb=64 -m3=LZMA2 -m3d=20 -m3mf=bt4 -m3fb=64 -mb0:1 -mb0s1:2 -mb0s2:3 ";

// Index = level.
constexpr std::array<const char*, 9> kPresets = {
    "-ms=off -mhc=off -m0=None -m0=Copy ",
    "-ms=on -mhc=on -m0=BCJ2 -m1=LZMA2 -m1d=23 -m1mf=hc4 -m1fb=64 ",
    "-ms=on -mhc=on -m0=BCJ2 -m1=LZMA2 -m1d=23 -m1mf=bt4 -m1fb=64 ",
    "-ms=on -mhc=on -m0=BCJ2 -m1=LZMA2 -m1d=25 -m1mf=bt4 -m1fb=64 -m2=LZMA2 -m2d=20 -m2mf=bt4 "
    "-m2fb=64 -m3=LZMA2 -m3d=20 -m3mf=bt4 -m3fb=64 -mb0:1 -mb0s1:2 -mb0s2:3 ",
    kStrongestPreset,
    kStrongestPreset,
    kStrongestPreset,
    kStrongestPreset,
    kStrongestPreset,
};

constexpr int kDefaultLevel = 5;

// 0 means no override; an atomic lets a test set it while other threads read it.
std::atomic<int> processorCountOverride{0};

// Only the exact texts "0" to "8" match; "05", " 5" or "9" get level 5's preset, which is
// kStrongestPreset.
const char* PresetOf(const std::string& level) {
  for (size_t i = 0; i < kPresets.size(); ++i)
    if (level == std::to_string(i)) return kPresets[i];
  return kPresets[kDefaultLevel];
}

// Large dictionaries limit how many threads pay off.
std::string ThreadSwitch(const std::string& preset) {
  int n = ProcessorCount();
  if (n < 2) return "-mmt=off ";
  // Example on 8 processors: level 4 (holds "-m1d=26") gets "-mmt=2 ", level 3 (holds "-m1d=25")
  // gets "-mmt=3 ", and levels 0 to 2 get "-mmt=8 ".
  for (const char* big : {"-m1d=26", "-md1536m", "-md1024m", "-m1d=30", "-m1d=29"})
    if (preset.find(big) != std::string::npos) return "-mmt=2 ";
  if (preset.find("-m1d=25") != std::string::npos)
    return "-mmt=" + std::to_string(n >= 3 ? 3 : n) + " ";
  return "-mmt=" + std::to_string(n) + " ";
}

}  // namespace

int ProcessorCount() {
  int forced = processorCountOverride.load();
  if (forced > 0) return forced;
  // sysconf answers -1 when it cannot tell; the count then falls back to 1.
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

void SetProcessorCountForTesting(int count) { processorCountOverride.store(count); }

std::string CompressionSwitches(const std::string& level, bool encryptHeaders) {
  std::string preset = PresetOf(level);
  return std::string("-ssw ") + (encryptHeaders ? "-mhe=on " : "-mhe=off ") + ThreadSwitch(preset) +
         preset;
}

std::string CompressionLevelOf(const std::string& switchText) {
  for (size_t i = 0; i < kPresets.size(); ++i) {
    std::string level = std::to_string(i);
    if (utils::SameText(switchText, CompressionSwitches(level, true)) ||
        utils::SameText(switchText, CompressionSwitches(level, false)))
      return level;
  }
  return std::to_string(kDefaultLevel);
}

}  // namespace native
