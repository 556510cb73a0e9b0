/*
 * Runs a real nginx for download tests. The constructor checks that both programs exist, makes a
 * test CA and two server certificates with openssl, then Start writes a configuration for three
 * loopback ports and spawns nginx; the first failure's text is kept in why_. Start retries with
 * new ports when nginx exits or does not accept on all three within 15 seconds, and the destructor
 * stops the process. Files are served from Root(), and Requests reads the access log in the format
 * WriteConfig sets.
 */
#include "support/local_web_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "utils/process_runner.h"

extern char** environ;

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNginx = "/usr/sbin/nginx";
constexpr const char* kOpenssl = "/usr/bin/openssl";

// A port on 127.0.0.1 that nobody listens on right now.
int FreePort() {
  // Binding to port 0 lets the kernel choose a free port, which getsockname reads back; 0 is
  // returned if that fails. The socket is closed before nginx binds, so another process can take
  // the port in between, which is why Start retries.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // A successful connect means something is listening on the port.
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Runs openssl; answers its output when it failed, else empty.
std::string Openssl(const std::vector<std::string>& arguments, const std::string& folder) {
  utils::ChildCommand child;
  child.executable = kOpenssl;
  child.arguments = arguments;
  child.workingFolder = folder;
  child.output = utils::ChildOutput::Capture;
  const utils::ChildResult result = utils::RunChild(child);
  // Only a raw status of 0 counts as success; otherwise the captured output becomes the error
  // text.
  return result.rawStatus == 0 ? "" : "openssl failed: " + result.output;
}

// The locations that both schemes serve.
std::string Locations(int httpPort) {
  std::ostringstream out;
  // Every server block gets these rules, so both schemes behave alike. The "always" flag makes
  // nginx add the ETag even to the 404, a rule with "redirect" answers 302, and /to-http always
  // points at the plain port.
  out << "    location /slow/ { limit_rate 64k; }\n"
      << "    location /nohead/ { if ($request_method = HEAD) { return 444; } }\n"
      << "    location /headnosize/ { if ($request_method = HEAD) { return 204; } }\n"
      << "    location /headother/ {\n"
      << "      if ($request_method = HEAD) { rewrite ^/headother/(.*)$ /other/$1 last; }\n"
      << "    }\n"
      << "    location /headerror/ {\n"
      << "      if ($request_method = HEAD) {\n"
      << "        add_header ETag '\"stale\"' always;\n"
      << "        return 404;\n"
      << "      }\n"
      << "    }\n"
      << "    location /only416/ { if ($http_range) { return 416; } }\n"
      << "    location /to/ { rewrite ^/to/(.*)$ /$1 redirect; }\n"
      << "    location /to-http/ {\n"
      << "      rewrite ^/to-http/(.*)$ http://127.0.0.1:" << httpPort << "/$1 redirect;\n"
      << "    }\n";
  return out.str();
}

}  // namespace

LocalWebServer::LocalWebServer() {
  if (::access(kNginx, X_OK) != 0) {
    why_ = std::string(kNginx) + " is not installed";
    return;
  }
  if (::access(kOpenssl, X_OK) != 0) {
    why_ = std::string(kOpenssl) + " is not installed";
    return;
  }
  // Both folders must exist before nginx starts: www is the served root and temp holds the
  // temporary paths of the configuration.
  fs::create_directories(Root());
  fs::create_directories(dir_ / "temp");
  why_ = MakeCertificates();
  // nginx starts only once the certificates it loads exist.
  if (why_.empty()) why_ = Start();
}

LocalWebServer::~LocalWebServer() {
  // pid_ is positive only while a started nginx is known to run; waitpid reaps it after SIGTERM.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

// openssl runs with the folder as its working directory, so all the relative file names land
// there.
std::string LocalWebServer::MakeCertificates() {
  const std::string folder = dir_.Path();
  WriteTextFile(dir_ / "good.ext", "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
  WriteTextFile(dir_ / "wrong.ext",
                "subjectAltName=DNS:wrong-name.invalid\nextendedKeyUsage=serverAuth\n");
  const std::vector<std::string> ecKey = {"-newkey", "ec", "-pkeyopt",
                                          "ec_paramgen_curve:prime256v1", "-nodes"};
  // A self-signed CA certificate with a new P-256 key, no passphrase (-nodes), valid two days.
  std::vector<std::string> ca = {"req", "-x509"};
  ca.insert(ca.end(), ecKey.begin(), ecKey.end());
  ca.insert(ca.end(), {"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                       "/CN=Zelt Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                       "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  if (std::string error = Openssl(ca, folder); !error.empty()) return error;
  // For each of good and wrong, a key and signing request are made and then signed by the CA, with
  // that name's .ext file giving the extensions.
  for (const std::string name : {"good", "wrong"}) {
    std::vector<std::string> request = {"req"};
    request.insert(request.end(), ecKey.begin(), ecKey.end());
    request.insert(request.end(),
                   {"-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name});
    if (std::string error = Openssl(request, folder); !error.empty()) return error;
    const std::vector<std::string> sign = {
        "x509",        "-req",   "-in",    name + ".csr",     "-CA",
        "ca.pem",      "-CAkey", "ca.key", "-CAcreateserial", "-out",
        name + ".pem", "-days",  "2",      "-extfile",        name + ".ext"};
    if (std::string error = Openssl(sign, folder); !error.empty()) return error;
  }
  return "";
}

void LocalWebServer::WriteConfig() {
  const std::string d = dir_.Path();
  std::ostringstream conf;
  // "daemon off" keeps nginx in the foreground, so pid_ stays the master process that the
  // destructor signals and reaps.
  conf << "daemon off;\nmaster_process on;\nworker_processes 1;\n"
       << "pid " << d << "/nginx.pid;\nerror_log " << d << "/error.log;\n";
  // Workers would otherwise drop to a user that cannot read the test's private folder.
  if (::geteuid() == 0) conf << "user root root;\n";
  conf << "events { worker_connections 64; }\n"
       << "http {\n"
       << "  log_format requests '$request_method $request_uri range=\"$http_range\" "
          "ifrange=\"$http_if_range\" $status';\n"
       << "  access_log " << d << "/access.log requests;\n";
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
    conf << "  " << kind << "_temp_path " << d << "/temp/" << kind << ";\n";
  conf << "  default_type application/octet-stream;\n  sendfile on;\n"
       << "  server {\n    listen 127.0.0.1:" << httpPort_ << ";\n    root " << Root() << ";\n"
       << Locations(httpPort_) << "  }\n";
  // Two HTTPS servers differ only in port and certificate; both use the plain port for /to-http.
  for (const auto& [port, cert] : {std::pair{httpsPort_, "good"}, {wrongNamePort_, "wrong"}}) {
    conf << "  server {\n    listen 127.0.0.1:" << port << " ssl;\n    root " << Root() << ";\n"
         << "    ssl_certificate " << d << "/" << cert << ".pem;\n"
         << "    ssl_certificate_key " << d << "/" << cert << ".key;\n"
         << Locations(httpPort_) << "  }\n";
  }
  conf << "}\n";
  WriteTextFile(dir_ / "nginx.conf", conf.str());
}

std::string LocalWebServer::Start() {
  // Each attempt draws three new ports and rewrites the configuration; after five failures the
  // error log, appended across attempts, is the answer.
  for (int attempt = 0; attempt < 5; ++attempt) {
    httpPort_ = FreePort();
    httpsPort_ = FreePort();
    wrongNamePort_ = FreePort();
    WriteConfig();
    const std::string conf = dir_ / "nginx.conf";
    const std::string errorLog = dir_ / "error.log";
    const std::string prefix = dir_.Path() + "/";
    // -e sets the error log before the configuration is read, so early failures are logged there
    // too.
    std::vector<std::string> args = {kNginx, "-p", prefix, "-e", errorLog, "-c", conf};
    std::vector<char*> argv;
    // argv points into the strings of args, which must outlive posix_spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin is /dev/null; stdout is appended to the error log, and stderr is a copy of stdout.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, errorLog.c_str(), O_WRONLY | O_APPEND | O_CREAT,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed = ::posix_spawn(&pid_, kNginx, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn ends at once with no retry, since other ports would not help.
    if (failed) {
      pid_ = -1;
      return "cannot start nginx";
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;  // it ended: most likely a port was taken meanwhile; try other ports
      }
      // Ready only once all three ports accept; otherwise polling continues every 20 ms until the
      // deadline.
      if (Accepts(httpPort_) && Accepts(httpsPort_) && Accepts(wrongNamePort_)) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still running but not accepting by the deadline: it is killed and reaped so the next attempt
    // starts clean.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  return "nginx did not start: " + ReadTextFile(dir_ / "error.log");
}

std::string LocalWebServer::HttpUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(httpPort_) + path;
}

std::string LocalWebServer::HttpsUrl(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(httpsPort_) + path;
}

std::string LocalWebServer::WrongNameHttpsUrl(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(wrongNamePort_) + path;
}

// Each byte depends only on its index and the salt, so the same call always gives the same
// content, and a piece can be checked against its position; the top byte of the mixed 64-bit value
// is kept.
std::string RandomLookingBytes(std::size_t size, char salt) {
  std::string content(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    std::uint64_t x = (i + 1) * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(salt);
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    content[i] = static_cast<char>(x >> 56);
  }
  return content;
}

std::string LocalWebServer::ServeFile(const std::string& path, std::size_t size, char salt) {
  std::string content = RandomLookingBytes(size, salt);
  // path is appended to Root() as is, so it starts with "/": "/a.bin" is served at
  // HttpUrl("/a.bin").
  WriteTextFile(Root() + path, content);
  return content;
}

std::vector<std::string> LocalWebServer::Requests() const {
  std::vector<std::string> lines;
  // A missing log reads as no lines, and a request still in progress has no line yet.
  std::ifstream in(dir_ / "access.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testing_support
