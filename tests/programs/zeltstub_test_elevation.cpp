// The runtime as shipped, but with a stand-in for pkexec in the elevation slot, so that the
// end-to-end tests can relaunch without asking anyone for a password. The stand-in is the
// program that ZELT_TEST_ELEVATION_HELPER names; it gets what pkexec would get. Its machine-wide
// folders lie below ZELT_TEST_MACHINE_ROOT, as in the other test runtime.
#include <cstdlib>

#include "platform/elevation.h"
#include "platform/linux_elevator.h"
#include "programs/test_machine_root.h"
#include "stub/program_entry.h"

int main(int argc, char** argv) {
  const auto machine = testing_programs::InstallTestMachineRoot();
  const char* helper = std::getenv("ZELT_TEST_ELEVATION_HELPER");
  platform::LinuxElevator elevator(helper != nullptr ? helper : "/bin/false");
  platform::ScopedElevator installed(elevator);
  return stub::ProgramEntry(argc, argv);
}
