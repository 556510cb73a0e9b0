// The runtime as shipped, with its machine-wide folders below the folder that
// ZELT_TEST_MACHINE_ROOT names: end-to-end runs as root (redirect files of all users, the
// all-users engine cache) keep to the test's folders instead of /etc and /usr/local/share.
// A RETRY policy tries again 10 ms apart instead of a second, so that giving up takes no time.
#include <chrono>

#include "native/install/native_thread.h"
#include "programs/test_machine_root.h"
#include "stub/program_entry.h"

int main(int argc, char** argv) {
  const auto machine = testing_programs::InstallTestMachineRoot();
  native::Native().RetryPause = std::chrono::milliseconds(10);
  return stub::ProgramEntry(argc, argv);
}
