#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/XvfbServer.h"

extern char** environ;

namespace quintrel::testing {

// A desktop of its own for the X11 tests: a private X server, the openbox window manager, the
// trayer tray host, optionally the xcompmgr compositing manager, and a private D-Bus session
// bus. DISPLAY and DBUS_SESSION_BUS_ADDRESS point at them while the object lives; everything it
// started stops with it.
class PrivateDesktop {
 public:
  // The programs a desktop needs; the first one missing from PATH, or empty.
  static std::string missingProgram(bool compositor) {
    std::vector<std::string> programs{"Xvfb", "openbox", "trayer", "dbus-daemon", "xdotool"};
    if (compositor) programs.push_back("xcompmgr");
    for (const auto& program : programs) {
      if (std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) != 0) return program;
    }
    return {};
  }

  explicit PrivateDesktop(bool compositor) {
    if (xvfb_.name().empty()) {
      error_ = "Xvfb did not start";
      return;
    }
    ::setenv("DISPLAY", xvfb_.name().c_str(), 1);
    if (!startBus()) return;
    start({"openbox"});
    start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
    if (compositor) start({"xcompmgr"});
  }
  ~PrivateDesktop() {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      ::kill(*it, SIGTERM);
      ::waitpid(*it, nullptr, 0);
    }
  }
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

  // Why the desktop could not be made, or empty when it runs.
  const std::string& error() const { return error_; }

 private:
  // The desktop's programs talk a lot (trayer reports every window it cannot embed): their
  // output goes nowhere, so the test's own stays readable.
  static void quiet(posix_spawn_file_actions_t& actions) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }

  void start(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (auto& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    quiet(actions);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      error_ = "cannot start " + command[0];
      return;
    }
    children_.push_back(pid);
  }

  // dbus-daemon prints the bus address on a pipe once it listens, so nothing waits by sleeping.
  bool startBus() {
    int ready[2];
    if (::pipe(ready) != 0) return fail("cannot make a pipe for dbus-daemon");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    quiet(actions);
    const std::string fd = "--print-address=" + std::to_string(ready[1]);
    std::vector<std::string> command{"dbus-daemon", "--session", "--nofork", fd};
    std::vector<char*> argv;
    for (auto& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (spawned != 0) {
      ::close(ready[0]);
      return fail("cannot start dbus-daemon");
    }
    children_.push_back(pid);
    std::string address;
    char c;
    while (::read(ready[0], &c, 1) == 1 && c != '\n') address += c;
    ::close(ready[0]);
    if (address.empty()) return fail("dbus-daemon did not report its address");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return true;
  }

  bool fail(const std::string& message) {
    error_ = message;
    return false;
  }

  XvfbServer xvfb_;
  std::vector<pid_t> children_;
  std::string error_;
};

}  // namespace quintrel::testing
