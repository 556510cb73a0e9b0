// Downloads one URL into a file through the download engine, as "Download File" would, and
// exits 0 when it arrived whole. Run by download-bench.sh against curl; not a test.
#include <iostream>
#include <string>

#include "native/download/web_form.h"
#include "platform/http/http_transfer.h"

namespace {

// Takes every report and never stops, as a worker whose user does not cancel.
class QuietCallback : public native::DownloadCallback {
 public:
  void ItemStarted(const std::string&) override {}
  bool Progress(int, const std::string&) override { return true; }
  bool StopRequested() override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string resumeSwitch = argc == 4 ? argv[3] : "";
  if (argc < 3 || argc > 4 || (argc == 4 && resumeSwitch != "--resume")) {
    std::cerr << "usage: zelt_download_bench URL TARGET [--resume]\n";
    return 2;
  }
  platform::InitHttp();
  QuietCallback callback;
  native::TqonWebForm form;
  const bool ok = form.WebDownload(argv[1], argv[2], "", "", "", "", argc == 4, callback);
  return ok ? 0 : 1;
}
