#pragma once

#include <curl/curl.h>

// libcurl, loaded the first time a request is made: most setups never download anything, and
// mapping the library with its TLS and directory-service dependencies would cost every start.
namespace platform {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

// The library, loaded and set up once for the process (any thread may ask first). Raises
// HttpError naming the library and the reason when it cannot be loaded or set up.
const CurlLibrary& Curl();

}  // namespace platform
