#include "download_fixture.h"

#include <chrono>
#include <thread>

#include "platform/http/http_transfer.h"

namespace download_test {

testing_support::LocalWebServer* DownloadTest::server_ = nullptr;

void DownloadTest::SetUpTestSuite() {
  platform::InitHttp();
  server_ = new testing_support::LocalWebServer;
  platform::SetTrustedCertificatesFile(server_->CaFile());
}

void DownloadTest::TearDownTestSuite() {
  platform::SetTrustedCertificatesFile("");
  delete server_;
  server_ = nullptr;
}

void DownloadTest::SetUp() {
  if (!server_->Available()) GTEST_SKIP() << server_->Why();
}

bool DownloadTest::Download(const std::string& url, const std::string& target, bool resume) {
  native::TqonWebForm form;
  return form.WebDownload(url, target, "", "", "", "", resume, callback_);
}

std::vector<std::string> DownloadTest::RequestsSince(std::size_t mark, std::size_t count) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  std::vector<std::string> lines = server_->Requests();
  while (lines.size() < mark + count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = server_->Requests();
  }
  return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark, lines.size())), lines.end()};
}

}  // namespace download_test
