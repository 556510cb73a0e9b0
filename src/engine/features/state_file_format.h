#pragma once

#include <string>
#include <string_view>
#include <vector>

// The line layout shared by the state-file writer and reader (see state_file.h).
namespace engine::state_file {

inline constexpr std::string_view kGroupEnd = "$";
inline constexpr int kListGroups = 6;    // groups 1-6, each ended by kGroupEnd
inline constexpr int kCountedLines = 4;  // groups 7-10
inline constexpr std::string_view kBitnessName = "PELK64WOW";
inline constexpr std::string_view kOverrideCacheName = "OVERRIDECACHE";
inline constexpr std::string_view kNativeEngineName = "NATIVE_ENGINE";
inline constexpr std::string_view kApplyInstallName = "ANAPPLYINSTALLWASCALLED";
inline constexpr const char* kLoadTag = "LoadComponents";

// The lines of a file's content: a leading byte-order mark skipped, lines ended by LF or CR LF
// (a lone CR belongs to the line), a final line break adding no empty line.
std::vector<std::string> SplitLines(std::string_view content);

// How many lines the groups 1-6 take, the sixth "$" included; npos when the content has fewer
// than six "$" lines.
size_t ListGroupsEnd(const std::vector<std::string>& lines);

}  // namespace engine::state_file
