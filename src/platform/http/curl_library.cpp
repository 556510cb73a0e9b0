#include "platform/http/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/http/http_transfer.h"

namespace platform {
namespace {

// The library's stable name: the ABI the headers describe.
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  if (function == nullptr)
    throw HttpError(std::string("The HTTP library ") + kLibraryName + " lacks " + name);
}

CurlLibrary Load() {
  // Kept loaded for the life of the process: requests of abandoned workers may still run.
  void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = ::dlerror();
    throw HttpError(std::string("The HTTP library ") + kLibraryName +
                    " cannot be loaded: " + (reason ? reason : "unknown reason"));
  }
  decltype(&curl_global_init) globalInit = nullptr;
  Resolve(library, "curl_global_init", globalInit);
  CurlLibrary curl{};
  Resolve(library, "curl_easy_init", curl.easy_init);
  Resolve(library, "curl_easy_cleanup", curl.easy_cleanup);
  Resolve(library, "curl_easy_reset", curl.easy_reset);
  Resolve(library, "curl_easy_setopt", curl.easy_setopt);
  Resolve(library, "curl_easy_perform", curl.easy_perform);
  Resolve(library, "curl_easy_getinfo", curl.easy_getinfo);
  Resolve(library, "curl_easy_strerror", curl.easy_strerror);
  Resolve(library, "curl_slist_append", curl.slist_append);
  Resolve(library, "curl_slist_free_all", curl.slist_free_all);
  // Set up when first needed, so other threads may exist by then: the call_once around it keeps
  // this process's own calls apart, and builds of the library that report "threadsafe" (the
  // ones this runtime is built against) set themselves up safely beside other threads.
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    throw HttpError("The HTTP library could not be initialised");
  return curl;
}

}  // namespace

const CurlLibrary& Curl() {
  static std::once_flag once;
  static CurlLibrary library;
  std::call_once(once, [] { library = Load(); });  // a failure leaves it to be tried again
  return library;
}

}  // namespace platform
