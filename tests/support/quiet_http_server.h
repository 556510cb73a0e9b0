#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// An HTTP listener on 127.0.0.1 that goes quiet at a chosen point and keeps every connection
// open until it is stopped (or destroyed), which ends any request still waiting on it.
class QuietHttpServer {
 public:
  enum class Mode {
    kNeverAccepts,  // its backlog is full: no connection is ever made
    kNeverAnswers,  // accepts, reads nothing, writes nothing
    kStopsInBody,   // answers HEAD in full; a GET gets its head and half of its body
    kCutsBody,      // as kStopsInBody, then closes the connection: a body shorter than promised
  };

  QuietHttpServer(Mode mode, std::size_t fileSize);
  ~QuietHttpServer();
  QuietHttpServer(const QuietHttpServer&) = delete;
  QuietHttpServer& operator=(const QuietHttpServer&) = delete;

  std::string Url(const std::string& path) const;
  // The whole file a GET would send if the server did not stop.
  const std::string& File() const { return file_; }

  // One line per connection, in order: "HEAD", "GET", "GET bytes=START-END", or "accepted" for a
  // connection that got no answer.
  std::vector<std::string> Requests() const;

  // Closes the listener and every connection; later calls do nothing.
  void Stop();

 private:
  void Serve();
  // Reads the request head and answers it up to the point where this server stops.
  void Answer(int connection);
  bool ReadHead(int connection, std::string& head) const;
  void Record(const std::string& line);

  Mode mode_;
  std::string file_;
  int listener_ = -1;
  int filler_ = -1;  // the connection that fills the backlog (kNeverAccepts)
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<int> connections_;
  std::vector<std::string> requests_;
};

}  // namespace testing_support
