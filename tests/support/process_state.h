#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>

namespace testing_support {

// Whether the process runs: false when it is gone or a zombie that only waits for whoever reaps
// orphans here.
inline bool ProcessRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z';
}

}  // namespace testing_support
