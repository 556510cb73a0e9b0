#pragma once

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// One HTTP or HTTPS request on libcurl, shared by the download engine's client and the
// platform's own URL loading. Certificates and host names are always verified, only http and
// https are spoken, and redirects are followed here (never from https to http).
namespace platform {

// A request that could not be carried out: no connection, TLS failure, refused redirect, a
// server that went quiet. An exception raised by a body sink leaves PerformHttp as it was raised.
class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads and sets up libcurl for the process; later calls do nothing. Requests do it themselves
// when first needed; raises HttpError when the library cannot be loaded.
void InitHttp();

// Trust the certificates in this PEM file instead of the system's store (empty: the system's).
void SetTrustedCertificatesFile(const std::string& pemFile);

// The status line and the headers of the final response, in the order received.
struct HttpResponseHead {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;

  bool IsSuccess() const { return status >= 200 && status < 300; }
  // The values of the headers of that name (compared ignoring ASCII case), in order.
  std::vector<std::string> Headers(const std::string& name) const;
  // The value of the last header of that name; empty if none.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

// Receives the body of the final response. Any of these may raise to end the request.
class HttpBodySink {
 public:
  virtual ~HttpBodySink() = default;
  // The final response's head, before the first byte of its body.
  virtual void Begin(const HttpResponseHead& head) = 0;
  virtual void Write(const char* data, std::size_t size) = 0;
  // Called often while the transfer runs, also while no data arrives (to end it on request).
  virtual void Poll() {}
};

struct HttpRequest {
  std::string url;
  bool headOnly = false;
  std::vector<std::string> headers;  // "Name: value"
  // Ends the request when the connection (TLS included) is not made within this time, or when no
  // byte of the answer arrives for this long once the request went out; 0: never.
  std::chrono::seconds idleTimeout{30};
  int maxRedirects = 16;
  // Use the system's proxy settings (the proxy environment variables); off: connect directly.
  bool useSystemProxy = false;
};

// Performs the request and answers the final response's head. The body goes to sink (none for
// HEAD requests or when the caller does not want it).
HttpResponseHead PerformHttp(const HttpRequest& request, HttpBodySink* sink);

}  // namespace platform
