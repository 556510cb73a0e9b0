/*
 * Turns the media workers' done and total counts and captions into thread progress reports. After
 * each report it reads the cancel flag, so a worker learns whether to stop. ProgressPercent feeds
 * the extraction and delete reports. The plug-in variant lets a download plug-in supply its own
 * text and range through variables.
 */
#include "native/media/media_progress.h"

#include <algorithm>

#include "engine/hosts/progress_display.h"
#include "engine/variables/variable_store.h"
#include "utils/runtime_messages.h"
#include "utils/truth_values.h"

namespace native {
namespace {

// A flag whose text reads as no truth value falls back to false, so the worker goes on.
bool GoOn() { return !utils::TextToBoolDefault(engine::GetVariable("PELK_thCancelled"), false); }

// A variable that holds no progress integer yields the fallback; for example, an empty PELK_thMax
// reports against 100.
std::int64_t NumberOr(const std::string& name, std::int64_t fallback) {
  return engine::ProgressInteger(engine::GetVariable(name)).value_or(fallback);
}

std::string PercentText(std::int64_t percent) {
  return std::to_string(percent) + utils::RuntimeMessage(utils::msgPercentComplete);
}

}  // namespace

std::int64_t ProgressPercent(std::int64_t done, std::int64_t total) {
  // The +1 keeps a started file above 0%: 50 done of 200 gives 50*100/200+1 = 26, and done equal
  // to total gives 101, clipped to 100. A zero or negative total reports 100.
  return total > 0 ? std::min<std::int64_t>(done * 100 / total + 1, 100) : 100;
}

bool GrabMediaProgress(const std::string& caption, int percent, const std::string& text) {
  engine::ReportThreadProgress(caption + "\r" + text, percent, 100, 0);
  return GoOn();
}

bool GrabMediaPluginProgress(const std::string& caption, int percent, const std::string& text) {
  // Only this exact marker switches to the plug-in's own text and range; any other text is a plain
  // report.
  if (text != "$PELK$") return GrabMediaProgress(caption, percent, text);
  engine::ReportThreadProgress(engine::GetVariable("PELK_thProgressText"), percent,
                               NumberOr("PELK_thMax", 100), NumberOr("PELK_thMin", 0));
  return GoOn();
}

bool ExtractMediaProgress(const std::string& caption, const std::string& fileName,
                          std::int64_t done, std::int64_t total) {
  const std::int64_t percent = ProgressPercent(done, total);
  // With no '/' in the name, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept.
  const std::string name = fileName.substr(fileName.rfind('/') + 1);
  engine::ReportThreadProgress(caption + "\r" + name + ", " + PercentText(percent), percent, 100,
                               0);
  return GoOn();
}

bool DeleteProgress(const std::string& /*fileName*/, std::int64_t done, std::int64_t total) {
  const std::int64_t percent = ProgressPercent(done, total);
  engine::ReportThreadProgress(PercentText(percent), percent, 100, 0);
  return GoOn();
}

}  // namespace native
