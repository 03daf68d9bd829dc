// The window list against a real X server, with and without a window manager's stacking list.
#include <gtest/gtest.h>
#include <unistd.h>

#include "backends/x11/X11Screens.h"
#include "backends/x11/X11PropertyReads.h"
#include "backends/x11/X11WindowServer.h"
#include "support/XvfbServer.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace quintrel {
namespace {

struct X11WindowServerTest : ::testing::Test {
  void SetUp() override {
    if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    std::string error;
    screens = X11Screens::open(server.name(), error);
    ASSERT_TRUE(screens) << error;
    windows = X11WindowServer::open(server.name(), *screens, error);
    ASSERT_TRUE(windows) << error;
    display = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(display);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }

  Window show(int x, int y, int width, int height, const std::string& windowClass) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWEventMask, &attributes);
    XChangeProperty(display, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(windowClass.data()), static_cast<int>(windowClass.size()));
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, window);
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);
    return window;
  }

  quintrel::testing::XvfbServer server{"800x600x24"};
  std::unique_ptr<X11Screens> screens;
  std::unique_ptr<X11WindowServer> windows;
  Display* display = nullptr;
};

TEST_F(X11WindowServerTest, WithoutAWindowManagerTheRootsMappedChildrenAreListedFrontMostFirst) {
  const Window back = show(40, 30, 200, 100, std::string("demo\0Demo\0", 10));
  const Window front = show(100, 60, 50, 50, std::string("other\0Other\0", 12));
  const std::vector<WindowDescription> list = windows->onScreenWindows();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].number, static_cast<std::uint32_t>(front));
  EXPECT_EQ(list[1].number, static_cast<std::uint32_t>(back));
  EXPECT_EQ(list[1].bounds, Rect(40, 30, 200, 100));
  EXPECT_EQ(list[1].ownerPid, getpid());
  EXPECT_EQ(list[1].ownerName, "Demo");
  EXPECT_EQ(windows->windowNumberAt(Point{120, 70}), static_cast<std::uint32_t>(front));
  EXPECT_EQ(windows->windowNumberAt(Point{45, 35}), static_cast<std::uint32_t>(back));
  EXPECT_FALSE(windows->windowNumberAt(Point{700, 500}));
}

TEST_F(X11WindowServerTest, TheWindowManagersStackingAndFrameExtentsAreUsedWhenPresent) {
  const Window a = show(40, 30, 200, 100, std::string("a\0A\0", 4));
  const Window b = show(300, 200, 100, 100, std::string("b\0B\0", 4));
  // As a window manager would: b below a, and a decorated with a 24-pixel title bar.
  const unsigned long stacking[] = {b, a};
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False),
                  XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(stacking), 2);
  const long extents[] = {1, 1, 24, 1};
  XChangeProperty(display, a, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(extents), 4);
  XSync(display, False);
  const std::vector<WindowDescription> list = windows->onScreenWindows();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].number, static_cast<std::uint32_t>(a));
  EXPECT_EQ(list[0].bounds, Rect(39, 6, 202, 125));
  EXPECT_EQ(list[1].number, static_cast<std::uint32_t>(b));
  EXPECT_EQ(windows->describeWindows({static_cast<std::uint32_t>(b), 12345}).size(), 1u);
}

// Floating windows (the entry bar is a tool window kept above) and docks are not layer 0, so
// they are never taken for the front window.
TEST_F(X11WindowServerTest, FloatingWindowsAndDocksAreAboveTheNormalLayer) {
  auto withAtom = [&](Window window, const char* property, const char* value) {
    Atom atom = XInternAtom(display, value, False);
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&atom), 1);
  };
  struct Case {
    const char* property;
    const char* value;
    std::int64_t layer;
  };
  const Case cases[] = {
      {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", 0},
      {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG", 0},
      {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY", kFloatingLayer},
      {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NOTIFICATION", kFloatingLayer},
      {"_NET_WM_STATE", "_NET_WM_STATE_ABOVE", kFloatingLayer},
      {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK", kDockLayer},
  };
  for (const Case& c : cases) {
    const Window window = show(40, 30, 200, 100, std::string("a\0A\0", 4));
    withAtom(window, c.property, c.value);
    XSync(display, False);
    const auto described = windows->describeWindows({static_cast<std::uint32_t>(window)});
    ASSERT_EQ(described.size(), 1u) << c.value;
    EXPECT_EQ(described[0].layer, c.layer) << c.value;
    XDestroyWindow(display, window);
  }
}

}  // namespace
}  // namespace quintrel
