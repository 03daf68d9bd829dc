// The workspace read from a real X server (Xvfb). The test plays the window manager: it sets
// the client list and the active window on the root, and takes the activation requests.
#include <gtest/gtest.h>
#include <poll.h>

#include <unistd.h>

#include <cstring>

#include "backends/x11/X11Workspace.h"
#include "support/XvfbServer.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace quintrel {
namespace {

struct X11WorkspaceTest : ::testing::Test {
  void SetUp() override {
    if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    manager = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(manager);
    terminal = client(101, std::string("term\0XTerm\0", 11), nullptr);
    files = client(202, std::string("files\0Files\0", 12), "org.example.Files");
    setRootWindows("_NET_CLIENT_LIST_STACKING", {terminal, files});  // files in front
    setRootWindows("_NET_ACTIVE_WINDOW", {terminal});
    std::string error;
    workspace = X11Workspace::open(server.name(), error);
    ASSERT_TRUE(workspace) << error;
  }
  void TearDown() override {
    workspace.reset();
    if (manager) XCloseDisplay(manager);
  }

  Window client(long pid, const std::string& windowClass, const char* gtkApplicationId) {
    const Window window = XCreateSimpleWindow(manager, DefaultRootWindow(manager), 0, 0, 10, 10, 0, 0, 0);
    XChangeProperty(manager, window, XInternAtom(manager, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XChangeProperty(manager, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(windowClass.data()), static_cast<int>(windowClass.size()));
    if (gtkApplicationId) {
      XChangeProperty(manager, window, XInternAtom(manager, "_GTK_APPLICATION_ID", False),
                      XInternAtom(manager, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(gtkApplicationId),
                      static_cast<int>(std::strlen(gtkApplicationId)));
    }
    return window;
  }
  void setRootWindows(const char* property, std::vector<unsigned long> windows) {
    XChangeProperty(manager, DefaultRootWindow(manager), XInternAtom(manager, property, False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(windows.data()),
                    static_cast<int>(windows.size()));
    XSync(manager, False);
  }
  void dispatch() {
    pollfd fd{workspace->connectionNumber(), POLLIN, 0};
    while (poll(&fd, 1, 200) == 1) workspace->dispatchEvents();
  }
  // Each activation news from now on goes into `told`: the application's pid, or nothing for
  // the bare desktop.
  NotificationCenter::Subscription listenForActivations() {
    return workspace->notifications().subscribe(Workspace::kDidActivateApplication, [this](const Notification& n) {
      const auto* app = std::any_cast<RunningApplication>(&n.object);
      told.push_back(app ? std::optional(app->pid) : std::nullopt);
    });
  }

  quintrel::testing::XvfbServer server{"640x480x24"};
  Display* manager = nullptr;
  Window terminal = 0;
  Window files = 0;
  std::unique_ptr<X11Workspace> workspace;
  std::vector<std::optional<std::int32_t>> told;
};

TEST_F(X11WorkspaceTest, ApplicationsAreTheClientWindowsOwnersFrontMostFirst) {
  const RunningApplication filesApp{202, "org.example.Files", "Files", false};
  const RunningApplication terminalApp{101, "XTerm", "XTerm", true};
  EXPECT_EQ(workspace->runningApplications(), (std::vector<RunningApplication>{filesApp, terminalApp}));
  EXPECT_EQ(workspace->frontmostApplication(), terminalApp);
  EXPECT_EQ(workspace->runningApplication(202), filesApp);
  EXPECT_EQ(workspace->runningApplication(999), std::nullopt);
}

TEST_F(X11WorkspaceTest, ANewActiveWindowOfAnotherApplicationIsToldOnce) {
  auto subscription = listenForActivations();
  setRootWindows("_NET_ACTIVE_WINDOW", {files});
  dispatch();
  setRootWindows("_NET_ACTIVE_WINDOW", {files});  // the same again: no news
  dispatch();
  setRootWindows("_NET_ACTIVE_WINDOW", {None});  // the desktop itself
  dispatch();
  EXPECT_EQ(told, (std::vector<std::optional<std::int32_t>>{202, std::nullopt}));
}

// The entry bar is a tool window of this program: with the keyboard in it, the application
// the user was in stays frontmost. Another program's tool window (a palette) is its own.
TEST_F(X11WorkspaceTest, ThisProgramsPanelTakesTheKeyboardWithoutComingToTheFront) {
  auto utility = [&](long pid) {
    const Window window = client(pid, std::string("tool\0Tool\0", 10), nullptr);
    Atom type = XInternAtom(manager, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    XChangeProperty(manager, window, XInternAtom(manager, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    return window;
  };
  const Window bar = utility(::getpid());
  const Window palette = utility(303);
  // The terminal was active and raised; the bar opens above everything.
  setRootWindows("_NET_CLIENT_LIST_STACKING", {files, palette, terminal, bar});
  auto subscription = listenForActivations();
  // While the window manager hands the keyboard over, no window is active for a moment.
  for (const Window handOver : {Window{None}, bar}) {
    setRootWindows("_NET_ACTIVE_WINDOW", {handOver});
    dispatch();
    ASSERT_TRUE(workspace->frontmostApplication());
    EXPECT_EQ(workspace->frontmostApplication()->pid, 101);
  }
  setRootWindows("_NET_ACTIVE_WINDOW", {palette});
  dispatch();
  EXPECT_EQ(told, (std::vector<std::optional<std::int32_t>>{303}));
}

TEST_F(X11WorkspaceTest, ActivationAsksTheWindowManagerForTheApplicationsFrontWindow) {
  XSelectInput(manager, DefaultRootWindow(manager), SubstructureRedirectMask);
  XSync(manager, False);
  EXPECT_TRUE(workspace->activate(101, true));
  EXPECT_FALSE(workspace->activate(999, true));
  XEvent event{};
  pollfd fd{ConnectionNumber(manager), POLLIN, 0};
  while (event.type != ClientMessage && (XPending(manager) > 0 || poll(&fd, 1, 5000) == 1)) {
    XNextEvent(manager, &event);
  }
  ASSERT_EQ(event.type, ClientMessage) << "no activation request reached the window manager";
  EXPECT_EQ(event.xclient.window, terminal);
  EXPECT_EQ(event.xclient.message_type, XInternAtom(manager, "_NET_ACTIVE_WINDOW", False));
  EXPECT_EQ(event.xclient.data.l[0], 2);  // as a pager: over the window in front
}

}  // namespace
}  // namespace quintrel
