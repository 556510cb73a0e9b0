/*
 * Writes and reads the three-line instance file of an installed copy. The writer rejects line
 * breaks inside values and replaces the file whole. The reader caps the size it reads, pads
 * missing lines and drops a file whose codes are no plain folder names, logging why.
 */
#include "engine/support/instance_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "engine/support/trace_log.h"
#include "utils/errors.h"
#include "utils/file_ops.h"
#include "utils/file_writer.h"
#include "utils/line_reader.h"
#include "utils/path_text.h"

namespace engine {
namespace {

constexpr const char* kInstanceFileName = "instance.dat";
// Three short lines; anything longer is no instance file.
constexpr size_t kInstanceFileLimit = 64 * 1024;

// Logs the reason and answers no codes, so a caller can return its result directly.
std::optional<InstanceCodes> Ignored(const std::string& path, const std::string& why) {
  WriteSetupLog("    Instance file ignored: \"" + path + "\" (" + why + ")");
  return std::nullopt;
}

}  // namespace

void WriteInstanceFile(const std::string& folder, const InstanceCodes& codes,
                       utils::SyncPoint* later) {
  // A CR or LF inside any value would shift the lines a reader sees.
  for (const std::string* value : {&codes.productCode, &codes.revisionCode, &codes.productTitle})
    if (value->find_first_of("\r\n") != std::string::npos)
      throw utils::RuntimeError("An instance file line may not hold a line break: \"" + *value +
                                "\"");
  utils::ReplaceOwnedFile(utils::IncludeDelimiterIfAny(folder) + kInstanceFileName,
                          utils::WithLeadingMarkKept(codes.productCode + "\n" + codes.revisionCode +
                                                     "\n" + codes.productTitle + "\n"),
                          0644, later);
}

std::optional<InstanceCodes> ReadInstanceFile(const std::string& path) {
  struct stat entry {};
  // Only a missing file answers nothing quietly; any other stat failure falls through to
  // ReadFileBytes.
  if (::stat(path.c_str(), &entry) != 0 && errno == ENOENT) return std::nullopt;
  utils::LineReader reader(utils::ReadFileBytes(path, kInstanceFileLimit));
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  // A product with an empty title writes an empty third line; a missing one reads the same.
  lines.resize(std::max<size_t>(lines.size(), 3));
  // After the padding, two lines give an empty title and an empty file gives empty codes, which
  // the check below rejects; lines after the third are ignored.
  InstanceCodes codes{lines[0], lines[1], lines[2]};
  if (!utils::IsPlainPathComponent(codes.productCode) ||
      !utils::IsPlainPathComponent(codes.revisionCode))
    return Ignored(path, "a code is not a plain folder name");
  return codes;
}

}  // namespace engine
