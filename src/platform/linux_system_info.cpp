/*
 * Answers machine, system and user facts from Linux's own sources and asks again on every call:
 * sysconf and clock_gettime for counts and uptime, uname for the kernel and architecture,
 * getpwuid_r for the effective user, and text files read whole for the distribution name and
 * processor brand. The text goes through static parsers that take plain strings, so sample text
 * can be fed to them directly. Each fact falls back to a fixed value when the system cannot answer
 * (1 processor, 0 bytes, empty text, "Linux", the numeric user id) and never raises.
 */
#include "platform/linux_system_info.h"

#include <limits.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// An empty or all-blank text gives an empty view; "  ab \n" gives "ab".
std::string_view TrimBlanks(std::string_view text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // The length runs from first to last inclusive: for " ab ", first is 1 and last is 2, so 2
  // characters.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Whole content of a file; files under /proc report size 0, so it is streamed.
std::string ReadWholeFile(const char* path, bool& readable) {
  std::ifstream in(path, std::ios::binary);
  // Only the open decides readability, so an empty file still counts as readable and stops
  // SystemName's search.
  readable = static_cast<bool>(in);
  if (!readable) return {};
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A trailing "\n" adds no empty last line: "a\n\nb" gives "a", "", "b", while "a\n" gives only
// "a"; an empty text gives no lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// An os-release value: shell-like quoting with "..." (backslash escapes) or '...'.
std::string UnquoteOsReleaseValue(std::string_view value) {
  value = TrimBlanks(value);
  // Single quotes are taken literally, with no escapes.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    return std::string(value.substr(1, value.size() - 2));
  }
  // Unquoted or unbalanced values come back trimmed but otherwise as they are.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  value = value.substr(1, value.size() - 2);
  std::string plain;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash drops itself and keeps the next character as it is: a\"b becomes a"b; a
    // backslash in last place stays.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    plain += value[i];
  }
  return plain;
}

utsname Uname() {
  utsname names{};
  // On failure every field is an empty string, so VersionFromRelease then yields 0.0.0 and
  // Architecture yields empty.
  if (::uname(&names) != 0) return utsname{};
  return names;
}

const passwd* EffectiveUserEntry(passwd& entry, std::vector<char>& buffer) {
  // The entry's strings point into buffer, which is why the caller owns it and must keep it alive
  // while using the result; found stays null when no entry exists.
  buffer.resize(16384);
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0) return nullptr;
  return found;
}

}  // namespace

int LinuxSystemInfo::ProcessorCount() {
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  // Both an error (-1) and 0 become 1.
  return count < 1 ? 1 : static_cast<int>(count);
}

std::uint64_t LinuxSystemInfo::PhysicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // -1 from either call means unknown and gives 0 rather than a huge product.
  if (pages < 0 || pageSize < 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

double LinuxSystemInfo::UptimeSeconds() {
  timespec now{};
  if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string LinuxSystemInfo::VersionText() {
  const utsname names = Uname();
  return std::string(names.sysname) + " " + names.release + " " + names.version;
}

SystemVersion LinuxSystemInfo::Version() { return VersionFromRelease(Uname().release); }

std::string LinuxSystemInfo::SystemName() {
  // /etc/os-release comes first; /usr/lib/os-release only when the first cannot be opened.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    bool readable = false;
    const std::string content = ReadWholeFile(path, readable);
    // The first readable file decides even when it holds no PRETTY_NAME; that case gives "Linux".
    if (readable) return NameFromOsRelease(content);
  }
  return NameFromOsRelease("");
}

std::string LinuxSystemInfo::HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the array keeps its last zero, so a truncated name stays
  // terminated.
  if (::gethostname(name, sizeof(name) - 1) != 0) return {};
  return name;
}

std::string LinuxSystemInfo::UserName() {
  passwd entry{};
  std::vector<char> buffer;
  if (const passwd* user = EffectiveUserEntry(entry, buffer)) return user->pw_name;
  return std::to_string(::geteuid());  // an account without a name, as in some containers
}

std::string LinuxSystemInfo::FullUserName() {
  passwd entry{};
  std::vector<char> buffer;
  if (const passwd* user = EffectiveUserEntry(entry, buffer)) {
    // A null comment field counts as empty and so yields the account name.
    return FullNameFromGecos(user->pw_gecos ? user->pw_gecos : "", user->pw_name);
  }
  return UserName();
}

std::string LinuxSystemInfo::CPUBrand() {
  bool readable = false;
  // An unreadable file gives empty text and therefore an empty brand.
  return BrandFromCpuInfo(ReadWholeFile("/proc/cpuinfo", readable));
}

std::string LinuxSystemInfo::Architecture() { return Uname().machine; }

SystemVersion LinuxSystemInfo::VersionFromRelease(std::string_view release) {
  int parts[3] = {0, 0, 0};
  const char* cursor = release.data();
  const char* end = release.data() + release.size();
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    const auto [next, error] = std::from_chars(cursor, end, value);
    // Parsing stops at the first part that is not a number, leaving the rest 0: "5.15" gives
    // 5.15.0, and "6.1.0-18-amd64" stops at "-" after 0.
    if (error != std::errc() || next == cursor) break;
    parts[i] = value;
    if (next == end || *next != '.') break;
    cursor = next + 1;
  }
  return SystemVersion{parts[0], parts[1], parts[2]};
}

std::string LinuxSystemInfo::NameFromOsRelease(std::string_view osRelease) {
  constexpr std::string_view kKey = "PRETTY_NAME=";
  for (std::string_view line : SplitLines(osRelease)) {
    line = TrimBlanks(line);
    // The key must start the trimmed line, so a commented "#PRETTY_NAME=" line is passed over.
    if (line.substr(0, kKey.size()) != kKey) continue;
    const std::string name = UnquoteOsReleaseValue(line.substr(kKey.size()));
    // An empty value does not end the search; a later PRETTY_NAME line may still answer.
    if (!name.empty()) return name;
  }
  return "Linux";
}

std::string LinuxSystemInfo::BrandFromCpuInfo(std::string_view cpuInfo) {
  // Each key scans every line before the next key is tried, so key order, not line order, decides:
  // a "model name" line anywhere beats an earlier "Hardware" line.
  for (std::string_view key : {"model name", "Hardware", "Processor"}) {
    for (std::string_view line : SplitLines(cpuInfo)) {
      const size_t colon = line.find(':');
      // The part before the colon is trimmed and compared exactly, so "model name\t: X" matches.
      if (colon == std::string_view::npos || TrimBlanks(line.substr(0, colon)) != key) continue;
      const std::string_view value = TrimBlanks(line.substr(colon + 1));
      if (!value.empty()) return std::string(value);
    }
  }
  return {};
}

std::string LinuxSystemInfo::FullNameFromGecos(std::string_view gecos, const std::string& account) {
  // Only the part before the first comma counts: "Full Name,Room,," gives "Full Name"; without a
  // comma the whole trimmed field does.
  const std::string_view name = TrimBlanks(gecos.substr(0, gecos.find(',')));
  return name.empty() ? account : std::string(name);
}

}  // namespace platform
