/*
 * Keeps test folders keyed by kind and single domain bit; SearchPaths reads them back in a fixed
 * domain order.
 */
#include "platform/fake_system_folders.h"

namespace platform {

void FakeSystemFolders::SetFolder(int kind, unsigned domain, std::string path) {
  // A second call for the same kind and domain replaces the path.
  folders_[{kind, domain}] = std::move(path);
}

std::vector<std::string> FakeSystemFolders::SearchPaths(int kind, unsigned domainMask) const {
  std::vector<std::string> paths;
  // The order is user, local, network, system whatever the mask, and a domain with no folder set
  // is skipped: with mask user|system and only system set, one path comes back.
  for (unsigned domain : {kUserDomain, kLocalDomain, kNetworkDomain, kSystemDomain}) {
    if (!(domainMask & domain)) continue;
    auto it = folders_.find({kind, domain});
    if (it != folders_.end()) paths.push_back(it->second);
  }
  return paths;
}

}  // namespace platform
