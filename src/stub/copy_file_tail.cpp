#include "stub/copy_file_tail.h"

#include <fstream>

#include "utils/errors.h"

namespace stub {

bool CopyFileTail(const std::string& source, const std::string& target, std::uint64_t offset) {
  if (offset == 0) offset = kDefaultTailOffset;
  std::ifstream in(source, std::ios::binary | std::ios::ate);
  if (!in) throw utils::IoError("Unable to open " + source);
  auto size = static_cast<std::uint64_t>(in.tellg());
  if (size <= offset) return false;
  in.seekg(static_cast<std::streamoff>(offset));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) throw utils::IoError("Unable to create " + target);
  out << in.rdbuf();
  out.close();
  if (!out) throw utils::IoError("Unable to write " + target);
  return true;
}

}  // namespace stub
