#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "download_fixture.h"
#include "support/quiet_http_server.h"

namespace download_test {
namespace {

namespace fs = std::filesystem;
using testing_support::QuietHttpServer;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;
using namespace std::chrono_literals;

struct Outcome {
  bool ok = true;
  std::string error;
};

// Downloads with a stall time-out of one second on a thread of its own. A download that has not
// ended after a minute fails the test and is then ended by closing the server's connections.
Outcome DownloadFrom(QuietHttpServer& server, const std::string& target, bool resume) {
  auto done = std::async(std::launch::async, [&server, &target, resume] {
    native::TqonWebForm form;
    form.SetStallTimeout(1s);
    RecordingCallback callback;
    const bool ok =
        form.WebDownload(server.Url("/file.bin"), target, "", "", "", "", resume, callback);
    return Outcome{ok, form.LastError()};
  });
  if (done.wait_for(60s) != std::future_status::ready) {
    ADD_FAILURE() << "the download still waits after a minute";
    server.Stop();
  }
  return done.get();
}

// Every request of a download (probe, transfer, resumed transfer, the platform loading) ends
// when the server does not take the connection or goes quiet, and says why.
TEST(StalledDownload, EveryRequestEndsWhenTheServerGoesQuiet) {
  constexpr std::size_t kSize = 100000;
  constexpr std::size_t kPartial = 30000;  // resumed from 19760
  struct Case {
    const char* name;
    QuietHttpServer::Mode mode;
    bool resume;
    const char* error;
    std::vector<std::string> requests;
    std::size_t keptFrom;  // the target then holds the file's bytes up to here (0: no target)
  };
  const Case cases[] = {
      // The probe and then the platform loading each give up.
      {"never accepted",
       QuietHttpServer::Mode::kNeverAccepts,
       false,
       "No connection to the server within 1 second",
       {},
       0},
      {"accepted, never answered",
       QuietHttpServer::Mode::kNeverAnswers,
       false,
       "The server sent no data for 1 second",
       {"accepted", "accepted"},
       0},
      // What arrived stays for a later resume.
      {"stops in the body",
       QuietHttpServer::Mode::kStopsInBody,
       false,
       "The server sent no data for 1 second",
       {"HEAD", "GET"},
       kSize / 2},
      // The resumed transfer stalls, and so does its one fresh retry.
      {"stops in the resumed body",
       QuietHttpServer::Mode::kStopsInBody,
       true,
       "The server sent no data for 1 second",
       {"HEAD", "GET bytes=19760-100000", "HEAD", "GET"},
       kSize / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    QuietHttpServer server(c.mode, kSize);
    const std::string target = dir / "file.bin";
    if (c.resume) WriteTextFile(target, server.File().substr(0, kPartial));

    const Outcome outcome = DownloadFrom(server, target, c.resume);

    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(server.Requests(), c.requests);
    if (c.keptFrom == 0)
      EXPECT_FALSE(fs::exists(target));
    else
      EXPECT_TRUE(ReadTextFile(target) == server.File().substr(0, c.keptFrom));
  }
}

}  // namespace
}  // namespace download_test
