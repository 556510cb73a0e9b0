#pragma once

#include <cstdint>
#include <string>

// The progress reports of the media workers; each answers whether to go on (false once the
// workers' cancel flag PELK_thCancelled is set).
namespace native {

// done * 100 / total + 1, at most 100 (100 for no total).
std::int64_t ProgressPercent(std::int64_t done, std::int64_t total);

// "<caption>\r<text>" at percent of 100.
bool GrabMediaProgress(const std::string& caption, int percent, const std::string& text);

// As GrabMediaProgress, except that the text "$PELK$" reports PELK_thProgressText between
// PELK_thMin and PELK_thMax.
bool GrabMediaPluginProgress(const std::string& caption, int percent, const std::string& text);

// "<caption>\r<file name>, <percent>% complete".
bool ExtractMediaProgress(const std::string& caption, const std::string& fileName,
                          std::int64_t done, std::int64_t total);

// "<percent>% complete".
bool DeleteProgress(const std::string& fileName, std::int64_t done, std::int64_t total);

}  // namespace native
