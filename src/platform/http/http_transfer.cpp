/*
 * Carries out one HTTP request on libcurl and follows redirects itself. PerformHttp builds the
 * header list once, then for each hop resets the handle, sets it up through SetUpHop and runs it.
 * libcurl's header, body, progress and pre-request callbacks share one Transfer per hop: it parses
 * the status line and headers, decides whether the response is a redirect hop, passes only the
 * final body to the sink and watches for silence. An exception raised in a callback is stored in
 * the Transfer and the callback returns a failure value, so libcurl aborts and PerformHttp
 * rethrows it.
 */
#include "platform/http/http_transfer.h"

#include <charconv>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/http/curl_library.h"

namespace platform {
namespace {

// 524288 bytes, given to each hop as CURLOPT_BUFFERSIZE in SetUpHop.
constexpr long kReceiveBufferSize = 512 * 1024;

// Written by SetTrustedCertificatesFile and read by SetUpHop under this mutex, so a change applies
// to every hop set up afterwards, including later hops of a request already running; empty means
// CURLOPT_CAINFO is not set.
std::mutex trustMutex;
std::string trustedCertificatesFile;

// Folds only A to Z to lower case, so any other byte must match exactly; texts of different length
// are never equal.
bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Strips spaces and tabs at the front, and also CR and LF at the back, since each header line
// reaches OnHeader with its line ending.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

bool IsHttpsUrl(std::string_view url) {
  return url.size() >= 8 && SameAsciiText(url.substr(0, 8), "https://");
}

// Only these five statuses are followed; 300 and 304 are treated as final responses.
bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// 1 gives "1 second", 30 gives "30 seconds".
std::string SecondsText(std::chrono::seconds duration) {
  return std::to_string(duration.count()) + (duration.count() == 1 ? " second" : " seconds");
}

// One request's state as libcurl's callbacks see it. Responses of redirect hops are read and
// dropped; only the final response reaches the sink.
struct Transfer {
  HttpBodySink* sink = nullptr;
  bool followRedirects = true;
  HttpResponseHead head;     // of the response being received
  bool bodyStarted = false;  // Begin was called for the current response, or it is a hop
  bool isHop = false;
  // Set by a callback that caught an exception; PerformHttp rethrows it in preference to libcurl's
  // own result code.
  std::exception_ptr error;
  // Copied from the request in SetUpHop; 0 turns the idle check off.
  std::chrono::seconds idleTimeout{0};
  bool requestSent = false;  // the connection is made; the idle clock runs from here
  // Refreshed on every header line, every body chunk and when the connection is made; CheckIdle
  // measures silence from it.
  std::chrono::steady_clock::time_point lastArrival;

  void Arrived() { lastArrival = std::chrono::steady_clock::now(); }

  // A server that took the request and went quiet ends it, also in the middle of a body.
  void CheckIdle() const {
    // Before the connection is made the connect time-out set in SetUpHop bounds the wait instead.
    if (idleTimeout.count() <= 0 || !requestSent) return;
    if (std::chrono::steady_clock::now() - lastArrival >= idleTimeout)
      throw HttpError("The server sent no data for " + SecondsText(idleTimeout));
  }

  // A hop needs redirects still allowed, a redirect status and a Location header; e.g. a 302
  // without Location is final and reaches the sink.
  bool CurrentIsHop() const {
    return followRedirects && IsRedirectStatus(head.status) && head.HasHeader("location");
  }

  // The sink learns about the final response once, before its first body byte.
  void StartBody() {
    // StartBody runs for every body chunk and once more from PerformHttp; the flag keeps Begin to
    // one call per response.
    if (bodyStarted) return;
    bodyStarted = true;
    // Decided once, from the head as complete when the first body byte arrives.
    isHop = CurrentIsHop();
    if (!isHop && sink) sink->Begin(head);
  }
};

// A line starting "HTTP/" opens a new response (e.g. after an interim 100 answer), so the head and
// flags are reset; a line with a colon becomes a header, and lines without one, such as the blank
// end of the head, are ignored.
std::size_t OnHeader(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  // Returning anything but total, as the catch does with 0, makes libcurl abort the transfer.
  const std::size_t total = size * count;
  transfer.Arrived();
  try {
    const std::string_view line = Trimmed(std::string_view(buffer, total));
    if (line.substr(0, 5) == "HTTP/") {
      transfer.head = HttpResponseHead{};
      transfer.bodyStarted = false;
      transfer.isHop = false;
      const std::size_t blank = line.find(' ');
      if (blank != std::string_view::npos) {
        // The three characters after the first space: "HTTP/1.1 404 Not Found" gives "404",
        // "HTTP/2 200" gives "200"; if they do not parse, from_chars stores nothing and status
        // stays 0 from the reset.
        const std::string_view code = line.substr(blank + 1, 3);
        std::from_chars(code.data(), code.data() + code.size(), transfer.head.status);
      }
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      transfer.head.headers.emplace_back(std::string(Trimmed(line.substr(0, colon))),
                                         std::string(Trimmed(line.substr(colon + 1))));
    }
    return total;
  } catch (...) {
    transfer.error = std::current_exception();
    return 0;
  }
}

// Bodies of hops are received and dropped so the connection finishes the response; the sink sees
// only non-hop bodies.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t total = size * count;
  transfer.Arrived();
  try {
    transfer.StartBody();
    if (!transfer.isHop && transfer.sink) transfer.sink->Write(data, total);
    return total;
  } catch (...) {
    transfer.error = std::current_exception();
    return 0;
  }
}

// libcurl calls this on progress and also while nothing arrives; a nonzero return aborts the
// transfer, which is how a raising Poll cancels and how CheckIdle ends a silent request.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  try {
    if (transfer.sink) transfer.sink->Poll();
    transfer.CheckIdle();
    return 0;
  } catch (...) {
    transfer.error = std::current_exception();
    return 1;
  }
}

// The connection is made (TLS included) and the request is about to go out.
int OnConnected(void* user, char*, char*, int, int) {
  auto& transfer = *static_cast<Transfer*>(user);
  // From here the idle clock runs; a time-out before this point is reported by PerformHttp as no
  // connection.
  transfer.requestSent = true;
  transfer.Arrived();
  // Lets libcurl send the request.
  return CURL_PREREQFUNC_OK;
}

// unique_ptr frees the handle and the header list through the loaded library's table, since
// libcurl is reached only through Curl().
struct CurlDeleter {
  void operator()(CURL* handle) const { Curl().easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};

// Any failed setopt or getinfo becomes HttpError with libcurl's text for the code.
void Check(CURLcode code) {
  if (code != CURLE_OK) throw HttpError(Curl().easy_strerror(code));
}

// easy_reset clears every option of the previous hop, so each option is set again here; url,
// headers, transfer and errorText must all outlive this hop's easy_perform.
void SetUpHop(CURL* curl, const HttpRequest& request, const std::string& url, curl_slist* headers,
              Transfer& transfer, char* errorText) {
  Curl().easy_reset(curl);
  const auto setopt = Curl().easy_setopt;
  Check(setopt(curl, CURLOPT_URL, url.c_str()));
  // libcurl writes a detailed message here on failure; PerformHttp prefers it to the generic text
  // for the code.
  Check(setopt(curl, CURLOPT_ERRORBUFFER, errorText));
  Check(setopt(curl, CURLOPT_NOSIGNAL, 1L));  // worker threads: no SIGALRM
  Check(setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"));
  // PerformHttp follows redirects itself so each target can be checked against the https rule and
  // the hop count.
  Check(setopt(curl, CURLOPT_FOLLOWLOCATION, 0L));
  // Large reads: fewer system calls and fewer progress events on fast links.
  Check(setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferSize));
  // Peer and host name checks are on for every hop; VERIFYHOST 2 requires the certificate to match
  // the host name.
  Check(setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
  Check(setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
  {
    std::lock_guard lock(trustMutex);
    if (!trustedCertificatesFile.empty())
      Check(setopt(curl, CURLOPT_CAINFO, trustedCertificatesFile.c_str()));
  }
  // An empty proxy string makes libcurl ignore the proxy environment variables and connect
  // directly.
  if (!request.useSystemProxy) Check(setopt(curl, CURLOPT_PROXY, ""));
  if (request.headOnly) Check(setopt(curl, CURLOPT_NOBODY, 1L));
  if (headers) Check(setopt(curl, CURLOPT_HTTPHEADER, headers));
  Check(setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader));
  Check(setopt(curl, CURLOPT_HEADERDATA, &transfer));
  Check(setopt(curl, CURLOPT_WRITEFUNCTION, OnBody));
  Check(setopt(curl, CURLOPT_WRITEDATA, &transfer));
  Check(setopt(curl, CURLOPT_NOPROGRESS, 0L));
  Check(setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress));
  Check(setopt(curl, CURLOPT_XFERINFODATA, &transfer));
  Check(setopt(curl, CURLOPT_PREREQFUNCTION, OnConnected));
  Check(setopt(curl, CURLOPT_PREREQDATA, &transfer));
  // The connect time-out covers name resolution and the TLS handshake; the silence after the
  // request went out is watched by the progress callback (CheckIdle), which libcurl calls about
  // once a second also while nothing arrives.
  transfer.idleTimeout = request.idleTimeout;
  // With 0 no connect time-out is set here, and CheckIdle does nothing either.
  if (request.idleTimeout.count() > 0)
    Check(setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.idleTimeout.count())));
}

}  // namespace

// Forces the once-only load so a missing library shows up as HttpError now rather than at the
// first request.
void InitHttp() { Curl(); }

void SetTrustedCertificatesFile(const std::string& pemFile) {
  std::lock_guard lock(trustMutex);
  trustedCertificatesFile = pemFile;
}

// Linear scan in received order; e.g. two Set-Cookie lines give two values.
std::vector<std::string> HttpResponseHead::Headers(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& [key, text] : headers)
    if (SameAsciiText(key, name)) values.push_back(text);
  return values;
}

// The last one wins: "Location: /a" then "Location: /b" answers "/b".
std::string HttpResponseHead::Header(const std::string& name) const {
  const std::vector<std::string> values = Headers(name);
  return values.empty() ? std::string() : values.back();
}

bool HttpResponseHead::HasHeader(const std::string& name) const {
  for (const auto& header : headers)
    if (SameAsciiText(header.first, name)) return true;
  return false;
}

// One easy handle serves all hops; the header list is built once and attached to each hop.
HttpResponseHead PerformHttp(const HttpRequest& request, HttpBodySink* sink) {
  std::unique_ptr<CURL, CurlDeleter> curl(Curl().easy_init());
  if (!curl) throw HttpError("The HTTP library could not start a request");
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const std::string& header : request.headers) {
    // On failure slist_append answers null and leaves the old list, which the unique_ptr still
    // frees when the throw unwinds.
    curl_slist* extended = Curl().slist_append(headers.get(), header.c_str());
    if (!extended) throw HttpError("Out of memory for request headers");
    // After the first append the new head is the same pointer as the old one, so resetting without
    // releasing would free the live list.
    headers.release();
    headers.reset(extended);
  }

  std::string url = request.url;
  // hop counts redirects already taken: with maxRedirects 16, hops 0 to 15 may follow a redirect,
  // and a redirect at hop 16 raises "Too many redirects".
  for (int hop = 0;; ++hop) {
    // A fresh Transfer per hop, so no head or flag carries over; its address is what the callbacks
    // receive.
    Transfer transfer;
    transfer.sink = sink;
    transfer.followRedirects = hop < request.maxRedirects;
    // Starts empty so a message written by libcurl can be told from none.
    char errorText[CURL_ERROR_SIZE] = "";
    SetUpHop(curl.get(), request, url, headers.get(), transfer, errorText);
    const CURLcode code = Curl().easy_perform(curl.get());
    // A callback's exception comes first, since libcurl's code then only reports the abort.
    if (transfer.error) std::rethrow_exception(transfer.error);
    // A time-out before OnConnected ran can only be the connect time-out.
    if (code == CURLE_OPERATION_TIMEDOUT && !transfer.requestSent)
      throw HttpError("No connection to the server within " + SecondsText(request.idleTimeout));
    if (code != CURLE_OK)
      throw HttpError(errorText[0] ? std::string(errorText) : Curl().easy_strerror(code));

    // With redirects exhausted CurrentIsHop is false, so the check below is what refuses a further
    // redirect instead of returning it.
    if (!transfer.CurrentIsHop()) {
      if (hop >= request.maxRedirects && IsRedirectStatus(transfer.head.status) &&
          transfer.head.HasHeader("location"))
        throw HttpError("Too many redirects");
      transfer.StartBody();  // a final response without a body still reaches the sink
      return transfer.head;
    }
    char* next = nullptr;
    // libcurl works out the absolute target of the Location header even with following off; null
    // when it has no usable one.
    Check(Curl().easy_getinfo(curl.get(), CURLINFO_REDIRECT_URL, &next));
    if (!next) throw HttpError("A redirect without a usable target");
    // Each hop is checked against the URL it came from; http to https and http to http stay
    // allowed.
    if (IsHttpsUrl(url) && !IsHttpsUrl(next))
      throw HttpError("A redirect from https to an insecure address was refused");
    url = next;
  }
}

}  // namespace platform
