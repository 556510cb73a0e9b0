#include "utils/opener.h"

#include "utils/errors.h"
#include "utils/process_runner.h"

namespace utils {
namespace {

// xdg-open may stay until the opened application ends, so it is started, not waited for.
class XdgOpener : public Opener {
 public:
  bool OpenUrl(const std::string& url) override { return Open(url); }
  bool OpenDocument(const std::string& path) override { return Open(path); }

 private:
  static bool Open(const std::string& target) {
    try {
      StartChild(ChildCommand{"xdg-open", {target}, "", std::nullopt, ChildOutput::Discard, {}});
      return true;
    } catch (const ProcessStartError&) {
      return false;
    }
  }
};

}  // namespace

Opener& GetOpener() { return platform::ServiceSlot<Opener>::Get<XdgOpener>(); }

}  // namespace utils
