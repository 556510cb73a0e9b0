// Times how long a command takes to put its first window on the screen: connects to the X
// server of DISPLAY, watches the root window for a child being mapped, starts the command and
// prints the milliseconds from the start to that map, then ends the command (SIGTERM, which the
// runtime answers by cleaning up) and waits for it.
//
//   zelt_first_window_bench COMMAND [ARG ...]
//
// Exit code 0 with the figure on standard output; 1 when no window appeared within 10 s or the
// command ended first (its exit status on standard error).
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Answers true when a top-level window was mapped; false when the wait ran out or the child
// ended before.
bool WaitForFirstMap(xcb_connection_t* connection, xcb_window_t root, pid_t child, int& status) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
  while (Clock::now() < deadline) {
    while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{
        xcb_poll_for_event(connection), &std::free}) {
      if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
      if (map->event == root) return true;
    }
    if (xcb_connection_has_error(connection) != 0) return false;
    if (::waitpid(child, &status, WNOHANG) == child) return false;
    ::poll(&watched, 1, 5);  // a short bound: the child's end is noticed through waitpid
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND [ARG ...]\n", argv[0]);
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "no X server at DISPLAY\n");
    return 2;
  }
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_request_check(
      connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));

  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (::posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[1]);
    return 2;
  }
  int status = 0;
  const bool mapped = WaitForFirstMap(connection, root, child, status);
  const double milliseconds = MillisecondsSince(start);
  if (mapped) {
    ::kill(child, SIGTERM);
    ::waitpid(child, &status, 0);
    std::printf("%.1f\n", milliseconds);
  } else {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    std::fprintf(stderr, "no window after %.0f ms (status %d)\n", milliseconds, status);
  }
  xcb_disconnect(connection);
  return mapped ? 0 : 1;
}
