#include "native/download/download_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "support/temp_dir.h"
#include "utils/errors.h"

namespace {

using testing_support::ReadTextFile;
using testing_support::TempDir;
using testing_support::WriteTextFile;

platform::HttpResponseHead Head(int status, std::vector<std::pair<std::string, std::string>> h) {
  platform::HttpResponseHead head;
  head.status = status;
  head.headers = std::move(h);
  return head;
}

// Servers are not trusted to send the range that was asked for: a wrong one is never written.
TEST(DownloadSink, APartialAnswerMustStartAtTheAskedOffset) {
  TempDir dir;
  const std::string path = dir / "part.bin";
  for (const auto& headers : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {{"Content-Range", "bytes 0-9/20"}},
           {{"Content-Range", "bytes 5-9/20"}},
           {{"Content-Range", "bytes */20"}},
           {},
       }) {
    WriteTextFile(path, "0123456789");
    native::DownloadSink sink =
        native::DownloadSink::Resumed(utils::UniqueFd(::open(path.c_str(), O_RDWR)), 8, 10);
    EXPECT_THROW(sink.Begin(Head(206, headers)), platform::HttpError);
    EXPECT_EQ(ReadTextFile(path), "0123456789");
  }
}

// The partial file "0123456789" is resumed from byte 8 (from 0 when start is 0): the answer's
// first bytes repeat what the file holds up to its end.
native::DownloadSink ResumedPartial(const std::string& path, std::int64_t start) {
  WriteTextFile(path, "0123456789");
  return native::DownloadSink::Resumed(utils::UniqueFd(::open(path.c_str(), O_RDWR)), start, 10);
}

TEST(DownloadSink, ResumedAnswersAreWrittenWhereTheyBelongAndCutAtTheirEnd) {
  TempDir dir;
  const std::string path = dir / "part.bin";
  struct Case {
    std::int64_t start;
    int status;
    const char* contentRange;
    const char* body;
    const char* result;
  };
  for (const Case& c :
       {Case{8, 206, "bytes 8-11/12", "89ab", "0123456789ab"},
        Case{8, 206, "bytes 8-9/10", "89", "0123456789"},
        // From byte 0 no old byte stays, so none has to match.
        Case{0, 206, "bytes 0-3/4", "abcd", "abcd"}, Case{8, 200, "", "whole", "whole"}}) {
    native::DownloadSink sink = ResumedPartial(path, c.start);
    std::int64_t lastPosition = -1;
    sink.OnData([&](std::int64_t, std::int64_t position) { lastPosition = position; });
    sink.Begin(Head(c.status, {{"Content-Range", c.contentRange}}));
    sink.Write(c.body, std::strlen(c.body));
    sink.Finish();
    EXPECT_EQ(ReadTextFile(path), c.result) << c.status << " " << c.contentRange;
    EXPECT_EQ(lastPosition, static_cast<std::int64_t>(std::strlen(c.body)));
    EXPECT_EQ(sink.BodyOffset(), c.status == 206 ? c.start : 0);
  }
}

// A partial file of another version is never continued, and stays as it was for the fresh retry.
TEST(DownloadSink, AResumedAnswerThatDoesNotRepeatThePartialEndIsRefused) {
  TempDir dir;
  const std::string path = dir / "part.bin";
  struct Case {
    const char* contentRange;
    const char* body;
  };
  for (const Case& c : {Case{"bytes 8-11/12", "8Xab"},  // differs in the repeated bytes
                        Case{"bytes 8-8/9", "8"}}) {    // ends before the partial file does
    SCOPED_TRACE(c.body);
    native::DownloadSink sink = ResumedPartial(path, 8);
    sink.Begin(Head(206, {{"Content-Range", c.contentRange}}));
    EXPECT_THROW(
        {
          sink.Write(c.body, std::strlen(c.body));
          sink.Finish();
        },
        native::PartialFileMismatch);
    EXPECT_EQ(ReadTextFile(path), "0123456789");
  }
}

TEST(DownloadSink, RefusedStatusesTouchNoFile) {
  TempDir dir;
  struct Case {
    int status;
    bool anySuccess;
    bool accepted;
  };
  for (const Case& c : {Case{200, false, true}, Case{203, false, false}, Case{203, true, true},
                        Case{206, false, false}, Case{404, true, false}, Case{302, true, false}}) {
    const std::string path = dir / ("fresh" + std::to_string(c.status) + (c.anySuccess ? "a" : ""));
    WriteTextFile(path, "old");
    native::DownloadSink sink = native::DownloadSink::Fresh(path, c.anySuccess);
    if (c.accepted) {
      sink.Begin(Head(c.status, {}));
      sink.Write("new", 3);
      sink.Finish();
      EXPECT_EQ(ReadTextFile(path), "new");
    } else {
      EXPECT_THROW(sink.Begin(Head(c.status, {})), native::HttpStatusError) << c.status;
      EXPECT_EQ(ReadTextFile(path), "old") << c.status;
    }
  }
}

TEST(DownloadSink, ANamedPipeAsTargetFailsInsteadOfHanging) {
  TempDir dir;
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  native::DownloadSink sink = native::DownloadSink::Fresh(pipe, false);
  EXPECT_THROW(sink.Begin(Head(200, {})), utils::IoError);
}

}  // namespace
