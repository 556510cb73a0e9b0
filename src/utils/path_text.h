#pragma once

#include <string>
#include <string_view>

// Small helpers on path texts; none of them looks at the file system.
namespace utils {

// The path with a trailing "/" added when missing; an empty path stays empty.
std::string IncludeDelimiterIfAny(const std::string& path);

// The path without one trailing "/".
std::string ExcludeDelimiter(const std::string& path);

// The part after the last "/".
std::string FileNameOf(const std::string& path);

// The folder part up to and including the last "/"; empty when there is no "/".
std::string FolderPartOf(const std::string& path);

// The file name without its last extension: "Foo.app" gives "Foo", "a.tar.gz" gives "a.tar".
// A leading dot marks a hidden file, not an extension: ".profile" stays whole.
std::string NameWithoutExtension(const std::string& path);

// The last extension of the file name without its dot; empty when there is none.
std::string FileExtensionText(const std::string& path);

// True when name can stand for exactly one entry inside a folder: not empty, not "." or "..",
// without "/" and without a zero byte. A text from outside that becomes part of a path is
// checked with it, so it can never lead out of the folder it is meant for.
bool IsPlainPathComponent(std::string_view name);

// This system has no separate short or long forms of a path: both answer the path unchanged.
std::string ShortPathName(const std::string& path);
std::string LongPathName(const std::string& path);

}  // namespace utils
