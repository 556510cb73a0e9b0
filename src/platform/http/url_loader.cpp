/*
 * Answers the process-wide URL loader, the Linux one unless replaced.
 */
#include "platform/http/url_loader.h"

#include "platform/http/linux_url_loader.h"

namespace platform {

UrlLoader& GetUrlLoader() { return ServiceSlot<UrlLoader>::Get<LinuxUrlLoader>(); }

}  // namespace platform
