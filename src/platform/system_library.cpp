/*
 * Opens a library with dlopen when constructed and looks up its functions by name, turning each
 * failure into a SystemLibraryError whose message begins with the title.
 */
#include "platform/system_library.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

SystemLibrary::SystemLibrary(std::string kind, const char* name)
    : title_(std::move(kind) + " " + name), handle_(::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    // dlerror is read right after the failed dlopen; a null answer becomes "unknown reason".
    throw SystemLibraryError(title_ + " cannot be loaded: " + (reason ? reason : "unknown reason"));
  }
}

void* SystemLibrary::Find(const char* symbol) const {
  void* found = ::dlsym(handle_, symbol);
  // A symbol whose address is null is reported as missing too.
  if (found == nullptr) throw SystemLibraryError(title_ + " lacks " + symbol);
  return found;
}

}  // namespace platform
