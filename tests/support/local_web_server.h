#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

// Bytes that look random, so that a piece written at a wrong offset shows; another salt gives
// other bytes.
std::string RandomLookingBytes(std::size_t size, char salt = 0);

// A real nginx on 127.0.0.1 with its configuration, logs, temporary paths and certificates in a
// folder of its own. It listens on three free ports: plain HTTP, HTTPS with a certificate for
// 127.0.0.1 from a test CA, and HTTPS with a certificate of that CA for another host name.
// Files below Root() are served under "/". Special locations (under both schemes):
//   /slow/...            limited to 64 KiB per second
//   /nohead/...          a HEAD request gets no answer (the connection is closed)
//   /headnosize/...      a HEAD request is answered 204 without a size
//   /headother/...       a HEAD request is answered for /other/... instead
//   /only416/...         a request with a Range header is answered 416
//   /to/PATH             302 to /PATH on the same server
//   /to-http/PATH        302 to http://127.0.0.1:<plain port>/PATH
// Available() is false (and Why() tells) when nginx or openssl is missing.
class LocalWebServer {
 public:
  LocalWebServer();
  ~LocalWebServer();
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  bool Available() const { return why_.empty(); }
  const std::string& Why() const { return why_; }

  std::string Root() const { return dir_ / "www"; }
  std::string HttpUrl(const std::string& path) const;
  std::string HttpsUrl(const std::string& path) const;
  std::string WrongNameHttpsUrl(const std::string& path) const;
  // The test CA's certificate (PEM).
  std::string CaFile() const { return dir_ / "ca.pem"; }

  // Writes a file of size bytes below Root() (RandomLookingBytes) and answers its content.
  std::string ServeFile(const std::string& path, std::size_t size, char salt = 0);

  // The access log so far, one line per finished request:
  // METHOD URI range="..." ifrange="..." STATUS
  std::vector<std::string> Requests() const;

 private:
  std::string Start();
  std::string MakeCertificates();
  void WriteConfig();

  TempDir dir_;
  int httpPort_ = 0;
  int httpsPort_ = 0;
  int wrongNamePort_ = 0;
  pid_t pid_ = -1;
  std::string why_;
};

}  // namespace testing_support
