#include "ui/display_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/ui_services.h"
#include "utils/unique_fd.h"

namespace ui {
namespace {

// A listening Unix socket; abstract when the name starts with '\0' (nothing on disk).
utils::UniqueFd ListenAt(const std::string& name) {
  utils::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  name.copy(address.sun_path, sizeof address.sun_path - 1);
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(fd.get(), 1) != 0) {
    return utils::UniqueFd();
  }
  return fd;
}

// Just enough of an X server for one connection set-up: it reads the client's request and
// answers with a bare success or failure reply, where libxcb looks first on Linux (the abstract
// socket of the display number, so nothing is written to /tmp/.X11-unix).
class FakeXServer {
 public:
  explicit FakeXServer(bool accepts) {
    // A display number nobody uses; the names are shared by the whole machine.
    for (int tries = 0; tries < 1000 && !listener_.valid(); ++tries) {
      display_ = 4000 + (::getpid() + tries) % 5000;
      listener_ = ListenAt(std::string(1, '\0') + "/tmp/.X11-unix/X" + std::to_string(display_));
    }
    if (!listener_.valid()) throw std::runtime_error("no free display number");
    server_ = std::thread([this, accepts] { Serve(accepts); });
  }
  ~FakeXServer() {
    ::shutdown(listener_.get(), SHUT_RDWR);  // ends a wait for a client that never came
    ::shutdown(client_.load(), SHUT_RDWR);   // and one for a client that stays (-1: none)
    server_.join();
  }
  FakeXServer(const FakeXServer&) = delete;
  FakeXServer& operator=(const FakeXServer&) = delete;

  std::string Display() const { return ":" + std::to_string(display_); }
  // Whether the client closed its connection after the set-up.
  bool ClientLeft() const { return clientLeft_; }

 private:
  void Serve(bool accepts) {
    utils::UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    client_ = client.get();
    std::array<unsigned char, 256> request{};
    if (::read(client.get(), request.data(), request.size()) <= 0) return;
    // Status (1 success, 0 failed), protocol 11.0, then 8 four-byte units of zeros.
    std::array<unsigned char, 40> reply{};
    reply[0] = accepts ? 1 : 0;
    reply[2] = 11;
    reply[6] = 8;
    if (::write(client.get(), reply.data(), reply.size()) != std::ssize(reply)) return;
    while (::read(client.get(), request.data(), request.size()) > 0) {
    }
    clientLeft_ = true;
    client_ = -1;
  }

  int display_ = 0;
  utils::UniqueFd listener_;
  std::atomic<int> client_{-1};
  std::atomic<bool> clientLeft_{false};
  std::thread server_;
};

TEST(DisplayProbe, OnlyAnXServerThatAcceptsTheConnectionCounts) {
  {
    FakeXServer server(true);
    EXPECT_TRUE(XServerAnswers(server.Display()));
  }
  {
    FakeXServer server(false);  // e.g. the server refuses our authorisation
    EXPECT_FALSE(XServerAnswers(server.Display()));
  }
  EXPECT_FALSE(XServerAnswers(":987"));  // nothing there: a stale DISPLAY
  EXPECT_FALSE(XServerAnswers("no display"));
  EXPECT_FALSE(XServerAnswers(""));
}

TEST(DisplayProbe, WaylandNeedsItsSocketNotJustAName) {
  testing_support::TempDir runtime;
  utils::UniqueFd compositor = ListenAt(runtime / "wayland-7");
  ASSERT_TRUE(compositor.valid());
  testing_support::WriteTextFile(runtime / "wayland-file", "");

  EXPECT_TRUE(WaylandSocketExists("wayland-7", runtime.Path()));
  EXPECT_TRUE(WaylandSocketExists(runtime / "wayland-7", ""));  // an absolute name
  EXPECT_FALSE(WaylandSocketExists("wayland-7", ""));           // relative, but no runtime folder
  EXPECT_FALSE(WaylandSocketExists("wayland-0", runtime.Path()));
  EXPECT_FALSE(WaylandSocketExists("wayland-file", runtime.Path()));
  EXPECT_FALSE(WaylandSocketExists("", runtime.Path()));
}

TEST(DisplayProbe, DisplayAvailableAsksTheServersBehindTheVariables) {
  testing_support::TempDir runtime;
  utils::UniqueFd compositor = ListenAt(runtime / "wayland-7");
  testing_support::ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  testing_support::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.Path());
  testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
  testing_support::ScopedEnv x11("DISPLAY", ":987");
  EXPECT_FALSE(DisplayAvailable());
  for (const char* offscreen : {"offscreen", "offscreen:configfile=/x.json"}) {
    testing_support::ScopedEnv drawing("QT_QPA_PLATFORM", offscreen);
    EXPECT_TRUE(DisplayAvailable()) << offscreen;
  }
  {
    testing_support::ScopedEnv lookalike("QT_QPA_PLATFORM", "offscreenish");
    EXPECT_FALSE(DisplayAvailable());
  }
  {
    testing_support::ScopedEnv live("WAYLAND_DISPLAY", "wayland-7");
    EXPECT_TRUE(DisplayAvailable());
  }
  FakeXServer server(true);
  testing_support::ScopedEnv live("DISPLAY", server.Display());
  EXPECT_TRUE(DisplayAvailable());
}

// The runtime's probe keeps its connection, so a bare X server (which resets when its last
// client leaves, and keeps or refuses connections meanwhile) does not reset before the toolkit
// connects; asked again, it answers through that connection while the server keeps it, and
// asks anew once the server has gone. A plain probe leaves at once.
TEST(DisplayProbe, TheRuntimesProbeStaysConnectedWhileTheServerLives) {
  testing_support::ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  std::string display;
  {
    FakeXServer server(true);  // it takes one connection only
    display = server.Display();
    testing_support::ScopedEnv live("DISPLAY", display);
    EXPECT_TRUE(DisplayAvailable());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_FALSE(server.ClientLeft());
    EXPECT_TRUE(DisplayAvailable());
  }
  testing_support::ScopedEnv gone("DISPLAY", display);
  EXPECT_FALSE(DisplayAvailable());

  FakeXServer server(true);
  EXPECT_TRUE(XServerAnswers(server.Display()));
  for (int i = 0; i < 500 && !server.ClientLeft(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(server.ClientLeft());
}

}  // namespace
}  // namespace ui
