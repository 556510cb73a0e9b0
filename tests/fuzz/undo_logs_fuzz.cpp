// The undo logs as a damaged disk or an editor leaves them: the repair makes the four files
// equally long, and the walk's readers (forward for the weights, backward for the records) then
// read the same lines as the repair counted, refusing only a line over the bound. Paths are never
// acted on here: the walk's removals would reach the machine's files.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "fuzz_input.h"
#include "native/install/undo_log.h"
#include "native/install/undo_log_lines.h"
#include "utils/errors.h"
#include "utils/file_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const auto fields = fuzz::Fields(data, size, 4);
  const std::string base = fuzz::Folder() + "/logs";
  for (size_t i = 0; i < 4; ++i)
    fuzz::WriteFile(std::string("logs") + native::kUndoLogSuffixes[i], fields[i]);
  const native::LogRepair repair = native::RepairNativeLogs(base);
  fuzz::Check(repair == native::LogRepair::kSound || repair == native::LogRepair::kRepaired,
              "four regular files are sound or repaired");
  std::vector<std::vector<std::string>> columns;
  for (size_t i = 0; i < 4; ++i) {
    const std::string file = base + native::kUndoLogSuffixes[i];
    const std::string bytes = utils::ReadFileBytes(file);
    columns.push_back(native::SplitLogLines(bytes));
    fuzz::Check(bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r',
                "no line cut short is left");
  }
  for (const auto& column : columns)
    fuzz::Check(column.size() == columns[0].size(), "the repair leaves equal columns");
  for (size_t i = 0; i < 4; ++i) {
    const int fd = ::open((base + native::kUndoLogSuffixes[i]).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    bool tooLong = false;
    for (const auto& line : columns[i]) tooLong = tooLong || line.size() > native::kMaxUndoLogLine;
    try {
      native::ForwardLogLines forward(fd, "log");
      std::vector<std::string> read;
      for (std::string line; forward.Next(line);) read.push_back(line);
      fuzz::Check(read == columns[i], "the forward reader reads the lines the repair counted");
      native::ReverseLogLines reverse(fd, "log");
      for (auto it = columns[i].rbegin(); it != columns[i].rend(); ++it) {
        std::string line;
        reverse.Next(line);
        fuzz::Check(line == *it, "the reverse reader reads the same lines backwards");
      }
      fuzz::Check(!tooLong, "a line over the bound is refused");
    } catch (const utils::RuntimeError&) {
      fuzz::Check(tooLong, "only a line over the bound is refused");
    }
    ::close(fd);
  }
  return 0;
}
