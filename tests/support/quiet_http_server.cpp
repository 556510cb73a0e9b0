/*
 * Runs a loopback HTTP server that deliberately stalls at a chosen stage. The constructor binds a
 * free port and, except in kNeverAccepts, starts Serve on a thread. Serve polls the listener
 * together with the read end of the wake pipe; Stop writes to that pipe so Serve and any ReadHead
 * return, then joins the thread and closes every descriptor. Accepted connections stay in
 * connections_ under mutex_ until Stop. Each connection is recorded either as "accepted" or,
 * through Answer, as its method and range.
 */
#include "support/quiet_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <stdexcept>

#include "support/local_web_server.h"

namespace testing_support {
namespace {

// Port 0 lets bind pick a free port, which the constructor reads back with getsockname.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

void SendAll(int connection, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE, which would end
    // the test process.
    const ssize_t n = ::send(connection, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client went away
    done += static_cast<std::size_t>(n);
  }
}

// The value of the request's Range header ("bytes=START-END"), empty if none.
std::string RangeOf(const std::string& head) {
  std::string lower = head;
  // Only a lowercased copy is searched, so the header name matches in any case while the offsets
  // still index the original head.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const std::size_t at = lower.find("\r\nrange:");
  if (at == std::string::npos) return "";
  // 8 is the length of "\r\nrange:", so "Range: bytes=100-" yields "bytes=100-" after the spaces
  // are skipped.
  std::size_t begin = at + 8;
  while (begin < head.size() && head[begin] == ' ') ++begin;
  return head.substr(begin, head.find("\r\n", begin) - begin);
}

std::size_t RangeStart(const std::string& range) {
  std::size_t start = 0;
  const char* begin = range.data() + 6;  // after "bytes="
  // Reads the leading digits, so "bytes=100-199" gives 100; a non-number leaves start at 0.
  std::from_chars(begin, range.data() + range.size(), start);
  return start;
}

}  // namespace

QuietHttpServer::QuietHttpServer(Mode mode, std::size_t fileSize)
    : mode_(mode), file_(RandomLookingBytes(fileSize, 7)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // The calls short-circuit, so the first failure throws and the later steps are skipped.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 0) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot set up the test listener");
  port_ = ntohs(address.sin_port);
  if (mode_ == Mode::kNeverAccepts) {
    // With a backlog of 0 one connection that is never accepted fills the queue; the kernel then
    // drops every further connection request, so connecting hangs until the client gives up.
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address = Loopback(port_);
    if (::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot fill the test listener's backlog");
    // No serving thread is started in this mode, so Stop only closes the sockets.
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

QuietHttpServer::~QuietHttpServer() { Stop(); }

std::string QuietHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> QuietHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void QuietHttpServer::Stop() {
  // The pipe is never drained, so the single byte keeps it readable for Serve and ReadHead alike.
  // After the first Stop, wake_[1] is -1 and nothing is written.
  if (wake_[1] >= 0) {
    const char byte = 0;
    (void)!::write(wake_[1], &byte, 1);
  }
  // The join comes before the close so the thread never polls a closed descriptor.
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  for (int* fd : {&listener_, &filler_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  for (int connection : connections_) ::close(connection);
  connections_.clear();
}

void QuietHttpServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // After EINTR the revents keep their initial 0, so the loop polls again.
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    // The wake pipe wins over a pending connection.
    if (fds[1].revents != 0) return;
    if (fds[0].revents == 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    {
      std::lock_guard lock(mutex_);
      connections_.push_back(connection);
    }
    // Answer runs on this thread, so the next accept waits until it returns.
    if (mode_ == Mode::kStopsInBody || mode_ == Mode::kCutsBody)
      Answer(connection);
    else
      Record("accepted");
  }
}

bool QuietHttpServer::ReadHead(int connection, std::string& head) const {
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd fds[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return false;
    if (fds[1].revents != 0) return false;
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

void QuietHttpServer::Answer(int connection) {
  std::string head;
  if (!ReadHead(connection, head)) return;
  const std::string method = head.substr(0, head.find(' '));
  const std::string range = RangeOf(head);
  Record(range.empty() ? method : method + " " + range);
  const std::string size = std::to_string(file_.size());
  // A HEAD request gets complete headers and no body.
  if (method == "HEAD") {
    SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + size +
                            "\r\nAccept-Ranges: bytes\r\nETag: \"quiet\"\r\n\r\n");
    return;
  }
  // The Content-Length promises the rest of the file from start, but only half of it is sent, and
  // END is ignored. For example, a 1000-byte file with "bytes=400-" gets "bytes 400-999/1000" and
  // length 600, but only 300 bytes.
  const std::size_t start = range.empty() ? 0 : RangeStart(range);
  std::string answer = range.empty() ? "HTTP/1.1 200 OK\r\n"
                                     : "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " +
                                           std::to_string(start) + "-" +
                                           std::to_string(file_.size() - 1) + "/" + size + "\r\n";
  answer += "Content-Length: " + std::to_string(file_.size() - start) + "\r\n\r\n";
  answer += file_.substr(start, (file_.size() - start) / 2);
  SendAll(connection, answer);
  // With kCutsBody the client sees the connection end before the promised length. With
  // kStopsInBody the connection stays open until Stop.
  if (mode_ == Mode::kCutsBody) ::shutdown(connection, SHUT_RDWR);
}

// Takes the lock because Requests reads the list from the test thread.
void QuietHttpServer::Record(const std::string& line) {
  std::lock_guard lock(mutex_);
  requests_.push_back(line);
}

}  // namespace testing_support
