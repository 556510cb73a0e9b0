#pragma once

#include <mutex>
#include <stdexcept>
#include <string>

// Libraries of the system that only some runs need (case mapping beyond ASCII, regular
// expressions, the X server probe, HTTP), opened the first time they are asked for: every library
// mapped at the start costs every start, and most setups never touch these.

// The text of a name after the library's header renamed it: ICU's u_toupper is "u_toupper_72",
// PCRE2's pcre2_compile "pcre2_compile_8". Also for a version number: "72".
#define ZELT_SYMBOL_TEXT(name) ZELT_SYMBOL_TEXT_OF(name)
#define ZELT_SYMBOL_TEXT_OF(name) #name

namespace platform {

struct SystemLibraryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SystemLibrary {
 public:
  // Opens the library by its stable name (its soname), for the life of the process. kind names
  // it for a reader ("The HTTP library"); raises SystemLibraryError with the reason.
  SystemLibrary(std::string kind, const char* name);

  // The named function; raises SystemLibraryError when the library lacks it.
  template <typename Function>
  void Resolve(const char* name, Function& function) const {
    function = reinterpret_cast<Function>(Find(name));
  }

 private:
  void* Find(const char* symbol) const;

  std::string title_;  // kind and name, for the messages
  void* handle_;
};

// The table Load() answers, loaded once for the process whichever thread asks first. A failure
// reaches the caller and is tried again on the next call.
template <typename Table, Table (*Load)()>
const Table& LoadedOnce() {
  static std::once_flag once;
  static Table table;
  std::call_once(once, [] { table = Load(); });
  return table;
}

}  // namespace platform
