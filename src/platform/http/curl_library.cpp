#include "platform/http/curl_library.h"

#include "platform/http/http_transfer.h"
#include "platform/system_library.h"

namespace platform {
namespace {

CurlLibrary Load() {
  try {
    // The library's stable name: the ABI the headers describe. Kept loaded for the life of the
    // process: requests of abandoned workers may still run.
    const SystemLibrary library("The HTTP library", "libcurl.so.4");
    decltype(&curl_global_init) globalInit = nullptr;
    library.Resolve("curl_global_init", globalInit);
    CurlLibrary curl{};
    library.Resolve("curl_easy_init", curl.easy_init);
    library.Resolve("curl_easy_cleanup", curl.easy_cleanup);
    library.Resolve("curl_easy_reset", curl.easy_reset);
    library.Resolve("curl_easy_setopt", curl.easy_setopt);
    library.Resolve("curl_easy_perform", curl.easy_perform);
    library.Resolve("curl_easy_getinfo", curl.easy_getinfo);
    library.Resolve("curl_easy_strerror", curl.easy_strerror);
    library.Resolve("curl_slist_append", curl.slist_append);
    library.Resolve("curl_slist_free_all", curl.slist_free_all);
    // Set up when first needed, so other threads may exist by then: the once-only load keeps
    // this process's own calls apart, and builds of the library that report "threadsafe" (the
    // ones this runtime is built against) set themselves up safely beside other threads.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw HttpError("The HTTP library could not be initialised");
    return curl;
  } catch (const SystemLibraryError& e) {
    throw HttpError(e.what());
  }
}

}  // namespace

const CurlLibrary& Curl() { return LoadedOnce<CurlLibrary, Load>(); }

}  // namespace platform
