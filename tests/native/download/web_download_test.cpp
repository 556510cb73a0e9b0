/*
 * Tests native::TqonWebForm::WebDownload against a local server that serves generated files over
 * HTTP and HTTPS (server_), writing into a temporary folder (dir_) and recording progress in
 * callback_. Most tests first write or clear a target, then call the fixture's Download. They then
 * check the target's bytes against what ServeFile returned, and check the request lines logged
 * since a mark taken before the call. The resume tests read the first GET's logged range, If-Range
 * and status, and whether a fresh retry without a range follows. The last tests drive a form
 * directly to see what a session keeps and when the module entry works.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "download_fixture.h"
#include "native/download/byte_size_text.h"
#include "platform/http/http_transfer.h"
#include "support/scoped_env.h"

namespace download_test {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::WriteTextFile;

// A plain bool, so a failing EXPECT_TRUE prints nothing of the strings, which here run to hundreds
// of kilobytes each.
bool SameBytes(const std::string& a, const std::string& b) { return a == b; }  // no dump on failure

// rfind(prefix, 0) can only match at position 0, so this counts lines that begin with prefix:
// {"HEAD /to-http/b.bin …", "GET /to-http/b.bin …"} with "GET /to-http/" gives 1.
std::size_t CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST_F(DownloadTest, FreshDownloadSucceedsOnlyWithTheFileItself) {
  const std::string file = server_->ServeFile("/files/a.bin", 300000);
  const std::string blank = server_->ServeFile("/files/with blank.bin", 1000, 1);
  const std::string noHead = server_->ServeFile("/nohead/a.bin", 70000, 2);
  const std::string old(400000, 'x');  // longer than every download: no old tail may stay
  struct Case {
    const char* name;
    std::string url;
    const std::string* expected;  // none: fails and leaves the old target alone
  };
  const Case cases[] = {
      {"plain http", server_->HttpUrl("/files/a.bin"), &file},
      {"https, certificate of the test CA", server_->HttpsUrl("/files/a.bin"), &file},
      {"redirect", server_->HttpUrl("/to/files/a.bin"), &file},
      {"https redirect to https", server_->HttpsUrl("/to/files/a.bin"), &file},
      {"blank in the address", server_->HttpUrl("/files/with blank.bin"), &blank},
      {"probe unanswered: platform loading", server_->HttpUrl("/nohead/a.bin"), &noHead},
      {"probe unanswered: platform loading over https", server_->HttpsUrl("/nohead/a.bin"),
       &noHead},
      {"missing file", server_->HttpUrl("/files/missing.bin"), nullptr},
      {"missing file through platform loading", server_->HttpUrl("/nohead/none.bin"), nullptr},
      {"https redirect to http", server_->HttpsUrl("/to-http/files/a.bin"), nullptr},
      // The probe fails in the handshake, so the platform loading is refused the same way.
      {"certificate for another host name", server_->WrongNameHttpsUrl("/files/a.bin"), nullptr},
      {"other protocol", "file://" + server_->Root() + "/files/a.bin", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses one target path and refills it with old first, so a failing case can show
    // that the old content was left untouched.
    const std::string target = dir_ / "target.bin";
    WriteTextFile(target, old);
    const bool ok = Download(c.url, target);
    // Success is expected exactly for the cases that name expected content.
    EXPECT_EQ(ok, c.expected != nullptr);
    EXPECT_TRUE(SameBytes(ReadTextFile(target), c.expected ? *c.expected : old));
  }
}

TEST_F(DownloadTest, AFreshTargetIsCreatedOnlyWhenTheFileArrives) {
  server_->ServeFile("/files/new.bin", 10);
  // A missing file must not leave even an empty target behind.
  EXPECT_FALSE(Download(server_->HttpUrl("/files/missing.bin"), dir_ / "missing.bin"));
  EXPECT_FALSE(fs::exists(dir_ / "missing.bin"));
  EXPECT_TRUE(Download(server_->HttpUrl("/files/new.bin"), dir_ / "new.bin"));
  EXPECT_EQ(fs::file_size(dir_ / "new.bin"), 10u);
}

TEST_F(DownloadTest, HttpsIsNeverFollowedToHttpNotEvenByThePlatformLoading) {
  server_->ServeFile("/files/b.bin", 100);
  // Only requests logged after this count belong to this download.
  const std::size_t mark = server_->Requests().size();
  EXPECT_FALSE(Download(server_->HttpsUrl("/to-http/files/b.bin"), dir_ / "b.bin"));
  // The probe and the platform loading both got the redirect and stopped there.
  const std::vector<std::string> lines = RequestsSince(mark, 2);
  EXPECT_EQ(CountStartingWith(lines, "HEAD /to-http/"), 1u);
  EXPECT_EQ(CountStartingWith(lines, "GET /to-http/"), 1u);
  // Exactly two lines means nothing fetched the http address the redirect named; the last line is
  // printed to show what came in addition.
  EXPECT_EQ(lines.size(), 2u) << lines.back();
}

TEST_F(DownloadTest, ServerCertificatesMustBeTrusted) {
  server_->ServeFile("/files/c.bin", 100);
  // Restored right after the download, before any check, so later tests still trust the test CA.
  platform::SetTrustedCertificatesFile("");  // the system's store does not know the test CA
  const bool ok = Download(server_->HttpsUrl("/files/c.bin"), dir_ / "c.bin");
  platform::SetTrustedCertificatesFile(server_->CaFile());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(fs::exists(dir_ / "c.bin"));
}

TEST_F(DownloadTest, ProxyVariablesDoNotRedirectTheTransfer) {
  const std::string file = server_->ServeFile("/files/d.bin", 1000);
  // Both spellings point at port 9 on localhost, and no_proxy is unset so nothing exempts the test
  // server; a good copy shows the variables were not used.
  testing_support::ScopedEnv proxy("http_proxy", "http://127.0.0.1:9");
  testing_support::ScopedEnv proxyUpper("HTTP_PROXY", "http://127.0.0.1:9");
  testing_support::ScopedEnv noProxy("no_proxy", std::nullopt);
  EXPECT_TRUE(Download(server_->HttpUrl("/files/d.bin"), dir_ / "d.bin"));
  EXPECT_TRUE(SameBytes(ReadTextFile(dir_ / "d.bin"), file));
}

// A partial file is the server's file cut at a length (or followed by foreign bytes when longer)
// with its first byte changed: a result that still has the changed first byte was resumed in
// place, one without it was sent whole again.
TEST_F(DownloadTest, ResumeContinuesFromTenKibibytesBeforeThePartialEnd) {
  // kResumedInPlace keeps the partial file's changed first byte, kSentWhole overwrites it with the
  // whole file in the first GET, and kFreshRetry needs a second probe and GET after the first
  // attempt is given up.
  enum Outcome { kResumedInPlace, kSentWhole, kFreshRetry };
  struct Case {
    const char* name;
    const char* path;
    std::size_t served;
    std::size_t partial;
    const char* firstRange;  // of the first GET; the end is the announced size
    int firstStatus;
    Outcome outcome;
    bool damagedTail = false;  // the last 10240 bytes of the partial file are zeros
  };
  // The first range starts 10240 bytes before the partial end: 100000 gives 89760, and 5000 would
  // be negative, so it starts at 0 and the whole file comes back. 300000 gives 289760, past the
  // 250000 end, hence the 416.
  const Case cases[] = {
      {"short partial starts at 0", "/files/r1.bin", 250000, 5000, "bytes=0-250000", 206,
       kSentWhole},
      {"back-off", "/files/r2.bin", 250000, 100000, "bytes=89760-250000", 206, kResumedInPlace},
      // The repeated bytes differ, so the partial file cannot be trusted.
      {"damaged tail", "/files/r2.bin", 250000, 100000, "bytes=89760-250000", 206, kFreshRetry,
       true},
      {"unknown size", "/headnosize/r3.bin", 250000, 100000, "bytes=89760-", 206, kResumedInPlace},
      // A partial file longer than the server's file is not a part of it.
      {"longer partial", "/files/r4.bin", 250000, 260000, "bytes=249760-250000", 206, kFreshRetry},
      {"partial beyond the end", "/files/r5.bin", 250000, 300000, "bytes=289760-250000", 416,
       kFreshRetry},
      {"416 answer", "/only416/r6.bin", 250000, 100000, "bytes=89760-250000", 416, kFreshRetry},
      {"file changed since the probe", "/headother/r7.bin", 250000, 100000, "bytes=89760-240000",
       200, kSentWhole},
      // The error page's size says nothing about the file.
      {"probe answered 404", "/headother/r8.bin", 250000, 100000, "bytes=89760-", 206,
       kResumedInPlace},
      // Nor does its ETag: sent as If-Range, it would make the server send the file whole.
      {"probe answered 404 with an ETag", "/headerror/r9.bin", 250000, 100000, "bytes=89760-", 206,
       kResumedInPlace},
  };
  // The /headother/ probes see the /other/ file, so r7's range ends at 240000 and the server
  // answers 200. r8's probe finds nothing, so its range stays open-ended.
  server_->ServeFile("/other/r7.bin", 240000, 9);  // what the probe of r7 sees; r8's is missing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string served = server_->ServeFile(c.path, c.served);
    std::string partial = served.substr(0, c.partial);
    // A partial longer than the served file is padded with '#', bytes that are not part of it.
    partial.resize(c.partial, '#');
    // Flipping every bit makes the first byte differ from the server's, which marks whether the
    // file was resumed in place.
    partial[0] = static_cast<char>(~partial[0]);
    // Zeros fill exactly the 10240-byte back-off window, so the re-fetched overlap disagrees with
    // what is on disk.
    if (c.damagedTail) std::fill(partial.end() - 10240, partial.end(), 0);
    const std::string target = dir_ / "partial.bin";
    WriteTextFile(target, partial);
    // Cleared so the last report checked below belongs to this case.
    callback_.reports.clear();
    const std::size_t mark = server_->Requests().size();

    EXPECT_TRUE(Download(server_->HttpUrl(c.path), target, true));

    std::string expected = served;
    if (c.outcome == kResumedInPlace) expected[0] = partial[0];
    EXPECT_TRUE(SameBytes(ReadTextFile(target), expected));
    // lines[0] is the probe and lines[1] the first GET. A fresh retry adds its own probe and GET,
    // hence four.
    const std::vector<std::string> lines = RequestsSince(mark, c.outcome == kFreshRetry ? 4 : 2);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("GET ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(std::string("range=\"") + c.firstRange + "\""), std::string::npos)
        << lines[1];
    // The log line ends with the three-digit status.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), std::to_string(c.firstStatus));
    if (c.outcome == kFreshRetry) {  // then one fresh download without a range
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[3].rfind("GET ", 0), 0u);
      // The log writes a request sent without Range as range="-".
      EXPECT_NE(lines[3].find("range=\"-\""), std::string::npos) << lines[3];  // none sent
    } else {
      EXPECT_EQ(lines.size(), 2u);
    }
    // Progress counts the whole file, whether resumed or sent whole.
    ASSERT_FALSE(callback_.reports.empty());
    // The last report must start with the whole size in grouped digits, e.g. 250000 as "250,000
    // bytes", even when only the tail was sent.
    EXPECT_EQ(callback_.reports.back().second.rfind(
                  native::GroupDigits(static_cast<std::int64_t>(c.served), 3) + " bytes", 0),
              0u)
        << callback_.reports.back().second;
  }
}

// The partial file of an earlier version of the file, resumed after the server's file changed:
// the result is exactly the new file, never the old part with the new rest.
TEST_F(DownloadTest, APartialFileOfAnOlderVersionIsNotContinued) {
  struct Case {
    const char* name;
    std::size_t oldSize;
    std::size_t newSize;
  };
  const Case cases[] = {{"same size", 250000, 250000},
                        {"grown", 250000, 400000},
                        {"shrunk below the partial end", 250000, 150000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = server_->ServeFile("/files/version.bin", c.oldSize, 1);
    const std::string target = dir_ / "version.bin";
    WriteTextFile(target, old.substr(0, 200000));  // what a broken download of it left
    // The same path now serves new content, while the target still holds the first 200000 bytes of
    // the old one. In the shrunk case, that is longer than the new file.
    const std::string current = server_->ServeFile("/files/version.bin", c.newSize, 2);

    EXPECT_TRUE(Download(server_->HttpUrl("/files/version.bin"), target, true));
    EXPECT_TRUE(SameBytes(ReadTextFile(target), current));
  }
}

TEST_F(DownloadTest, ResumeSendsTheProbesValidatorAsIfRange) {
  const std::string served = server_->ServeFile("/files/v.bin", 50000);
  WriteTextFile(dir_ / "v.bin", served.substr(0, 30000));
  const std::size_t mark = server_->Requests().size();
  EXPECT_TRUE(Download(server_->HttpUrl("/files/v.bin"), dir_ / "v.bin", true));
  const std::vector<std::string> lines = RequestsSince(mark, 2);
  ASSERT_EQ(lines.size(), 2u);
  // The logged If-Range starts with an escaped double quote, so a quoted ETag from the probe was
  // sent.
  EXPECT_NE(lines[1].find("ifrange=\"\\x22"), std::string::npos) << lines[1];  // a quoted ETag
  EXPECT_TRUE(SameBytes(ReadTextFile(dir_ / "v.bin"), served));
}

TEST_F(DownloadTest, ProgressShowsTheAddressWithoutSecretsAndCountsToTheSize) {
  server_->ServeFile("/files/p.bin", 1048576);
  std::string url = server_->HttpUrl("/files/p.bin");
  // Credentials go in right after "//", and a query is appended below. Neither may appear in the
  // address passed to the start report.
  url.insert(url.find("//") + 2, "user:secret@");
  EXPECT_TRUE(Download(url + "?token=secret", dir_ / "p.bin"));

  EXPECT_EQ(callback_.started, std::vector<std::string>{server_->HttpUrl("/files/p.bin")});
  ASSERT_FALSE(callback_.reports.empty());
  // The percents never go down from one report to the next.
  for (std::size_t i = 1; i < callback_.reports.size(); ++i)
    EXPECT_LE(callback_.reports[i - 1].first, callback_.reports[i].first);
  EXPECT_EQ(callback_.reports.back(),
            std::make_pair(100, std::string("1,048,576 bytes received, 100% complete")));
}

TEST_F(DownloadTest, WithoutAnnouncedSizeThePercentCyclesAndTheTextHasNone) {
  server_->ServeFile("/headnosize/u.bin", 3000000);
  EXPECT_TRUE(Download(server_->HttpUrl("/headnosize/u.bin"), dir_ / "u.bin"));
  ASSERT_FALSE(callback_.reports.empty());
  for (std::size_t i = 0; i < callback_.reports.size(); ++i) {
    // Without a size, the i-th report carries (i + 1) % 101, so it counts 1 to 100 and then starts
    // again at 0.
    EXPECT_EQ(callback_.reports[i].first, static_cast<int>((i + 1) % 101));
    EXPECT_EQ(callback_.reports[i].second.find('%'), std::string::npos);
  }
}

TEST_F(DownloadTest, ARefusedProgressReportEndsTheDownloadAndKeepsThePartialFile) {
  server_->ServeFile("/slow/c.bin", 1048576);
  // The third report is refused, so exactly three are made and the download stops with a
  // non-empty, incomplete file.
  callback_.refuseFromReport = 3;
  EXPECT_FALSE(Download(server_->HttpUrl("/slow/c.bin"), dir_ / "c.bin"));
  EXPECT_EQ(callback_.reports.size(), 3u);
  ASSERT_TRUE(fs::exists(dir_ / "c.bin"));
  EXPECT_GT(fs::file_size(dir_ / "c.bin"), 0u);
  EXPECT_LT(fs::file_size(dir_ / "c.bin"), 1048576u);
}

TEST_F(DownloadTest, AStopRequestEndsATransferBetweenReports) {
  server_->ServeFile("/slow/s.bin", 1048576);
  // The stop flag is set from another thread 300 ms into the transfer, and the thread is joined
  // before any check.
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    callback_.stop = true;
  });
  const bool ok = Download(server_->HttpUrl("/slow/s.bin"), dir_ / "s.bin");
  stopper.join();
  EXPECT_FALSE(ok);
  EXPECT_LT(fs::file_size(dir_ / "s.bin"), 1048576u);
}

TEST_F(DownloadTest, CancellingAResumedDownloadMakesNoFreshRetryThatWouldEmptyTheFile) {
  const std::string served = server_->ServeFile("/slow/cr.bin", 1048576);
  std::string partial = served.substr(0, 100000);
  partial[0] = static_cast<char>(~partial[0]);
  WriteTextFile(dir_ / "cr.bin", partial);
  // Refusing the very first report cancels the resumed transfer. A fresh retry here would start
  // the target over.
  callback_.refuseFromReport = 1;
  const std::size_t mark = server_->Requests().size();
  EXPECT_FALSE(Download(server_->HttpUrl("/slow/cr.bin"), dir_ / "cr.bin", true));

  const std::string kept = ReadTextFile(dir_ / "cr.bin");
  // 89760 is 100000 minus the 10240-byte back-off: the part before the resume point must stay as
  // it was, including the flipped first byte.
  ASSERT_GE(kept.size(), 89760u);
  EXPECT_EQ(kept[0], partial[0]);
  EXPECT_TRUE(SameBytes(kept.substr(1, 89759), served.substr(1, 89759)));
  const std::vector<std::string> lines = RequestsSince(mark, 2);
  // One GET only: no fresh retry after the cancel.
  EXPECT_EQ(CountStartingWith(lines, "GET "), 1u);
}

TEST_F(DownloadTest, ASecondDownloadOnOneSessionFetchesOnlyTheNewItem) {
  const std::string first = server_->ServeFile("/files/q1.bin", 1000, 1);
  const std::string second = server_->ServeFile("/files/q2.bin", 2000, 2);
  native::TqonWebForm form;
  const std::size_t mark = server_->Requests().size();
  // Two downloads on one form; the server must see one GET for each file, not a repeat of the
  // first.
  EXPECT_TRUE(form.WebDownload(server_->HttpUrl("/files/q1.bin"), dir_ / "q1", "proxy", "8080", "",
                               "", false, callback_));
  EXPECT_TRUE(form.WebDownload(server_->HttpUrl("/files/q2.bin"), dir_ / "q2", "", "", "", "",
                               false, callback_));
  EXPECT_TRUE(form.FormCloseQuery());
  // The session keeps an item for each finished download.
  EXPECT_EQ(form.FItems.size(), 2u);
  const std::vector<std::string> lines = RequestsSince(mark, 4);
  EXPECT_EQ(CountStartingWith(lines, "GET /files/q1.bin"), 1u);
  EXPECT_EQ(CountStartingWith(lines, "GET /files/q2.bin"), 1u);
  EXPECT_TRUE(SameBytes(ReadTextFile(dir_ / "q2"), second));
}

TEST_F(DownloadTest, TheModuleEntryNeedsARunningSession) {
  server_->ServeFile("/files/m.bin", 10);
  // The module entry throws while no session exists.
  EXPECT_THROW(native::WebDownload(server_->HttpUrl("/files/m.bin"), dir_ / "m", "", "", "", "",
                                   false, callback_),
               utils::RuntimeError);
  // After CreateWebForm, the entry downloads through that session, which then holds one item.
  // FreeWebForm leaves WebForm() null.
  const auto session = native::CreateWebForm();
  EXPECT_TRUE(native::WebDownload(server_->HttpUrl("/files/m.bin"), dir_ / "m", "", "", "", "",
                                  false, callback_));
  EXPECT_EQ(session->FItems.size(), 1u);
  native::FreeWebForm();
  EXPECT_EQ(native::WebForm(), nullptr);
}

}  // namespace
}  // namespace download_test
