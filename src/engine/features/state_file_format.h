#pragma once

#include <string>
#include <string_view>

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

// The lines of a file's content as views into it, one at a time: a leading byte-order mark
// skipped, lines ended by LF or CR LF (a lone CR belongs to the line), a final line break adding
// no empty line.
class StateLines {
 public:
  explicit StateLines(std::string_view content);
  // The lines from the offset of one on (an Offset() answer).
  StateLines(std::string_view content, size_t from) : content_(content), at_(from) {}
  // The next line; false after the last.
  bool Next(std::string_view& line);
  // The offset in the content of the next line.
  size_t Offset() const { return at_; }

 private:
  std::string_view content_;
  size_t at_ = 0;
};

// A line as the writer adds it; a line that would read back as another one (ending with a CR,
// which the LF after it turns into a CR LF) raises RuntimeError.
void AddLine(std::string& out, std::string_view line);

}  // namespace engine::state_file
