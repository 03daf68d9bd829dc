// The pointer and posted clicks against a real X server (Xvfb with XTest and XInput 2).
#include <gtest/gtest.h>
#include <poll.h>

#include "backends/x11/X11EventPoster.h"
#include "backends/x11/X11PointerEvents.h"
#include "backends/x11/X11Screens.h"
#include "support/XvfbServer.h"
#include "touch/CursorFreeze.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace quintrel {
namespace {

struct X11PointerTest : ::testing::Test {
  void SetUp() override {
    if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    std::string error;
    screens = X11Screens::open(server.name(), error);
    ASSERT_TRUE(screens) << error;
    pointer = X11PointerEvents::open(server.name(), runtime, *screens, error);
    ASSERT_TRUE(pointer) << error;
    poster = X11EventPoster::open(server.name(), *screens, error);
    ASSERT_TRUE(poster) << error;
    display = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(display);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }

  // Waits for the pointer's connection to have events, then hands them on; false when none
  // came within ten seconds.
  bool dispatchPointerEvents() {
    pollfd fd{pointer->connectionNumber(), POLLIN, 0};
    if (poll(&fd, 1, 10000) != 1) return false;
    pointer->dispatchEvents();
    runtime.runUntilIdle();
    return true;
  }

  // Hands on what the pointer's connection has until it stays quiet for a moment.
  void settle() {
    XSync(display, False);
    pollfd fd{pointer->connectionNumber(), POLLIN, 0};
    while (poll(&fd, 1, 200) == 1) {
      pointer->dispatchEvents();
      runtime.runUntilIdle();
    }
  }

  ScreenPoint pointerPosition() {
    Window root = None, child = None;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &buttons);
    return ScreenPoint{static_cast<double>(x), static_cast<double>(y)};
  }

  quintrel::testing::XvfbServer server{"1024x768x24"};
  ManualRuntime runtime;
  std::unique_ptr<X11Screens> screens;
  std::unique_ptr<X11PointerEvents> pointer;
  std::unique_ptr<X11EventPoster> poster;
  Display* display = nullptr;
};

TEST_F(X11PointerTest, APostedClickReachesTheWindowUnderThePointAndTheGlobalMonitorHearsIt) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
  const Window window = XCreateWindow(display, DefaultRootWindow(display), 200, 100, 300, 200, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapWindow(display, window);
  XEvent event;
  XWindowEvent(display, window, ExposureMask, &event);

  std::vector<PointerEvent> heard;
  pointer->addGlobalMonitor(static_cast<PointerEventMask>(PointerEventKind::leftMouseDown),
                            [&](const PointerEvent& e) { heard.push_back(e); });
  const PointerEvents::MonitorId local = pointer->addLocalMonitor(
      static_cast<PointerEventMask>(PointerEventKind::leftMouseDown), [&](const PointerEvent&) { FAIL(); });

  poster->postAtHidLevel(poster->makeMouseEvent(EventType::leftMouseDown, 250, 140, 0));
  poster->postAtHidLevel(poster->makeMouseEvent(EventType::leftMouseUp, 250, 140, 0));

  XWindowEvent(display, window, ButtonPressMask, &event);
  EXPECT_EQ(event.xbutton.button, 1u);
  EXPECT_EQ(event.xbutton.x, 50);  // window-relative
  EXPECT_EQ(event.xbutton.y, 40);
  XWindowEvent(display, window, ButtonReleaseMask, &event);
  EXPECT_EQ(event.xbutton.button, 1u);

  while (heard.empty() && dispatchPointerEvents()) {
  }
  ASSERT_FALSE(heard.empty()) << "the global monitor heard no button";
  ASSERT_TRUE(heard[0].location);
  EXPECT_EQ(*heard[0].location, (ScreenPoint{250, 140}));
  pointer->removeMonitor(local);
}

TEST_F(X11PointerTest, WarpingMovesThePointerInWindowServerPoints) {
  pointer->warpPointer(ScreenPoint{321, 123});
  Window root = None, child = None;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned int buttons = 0;
  ASSERT_TRUE(XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &buttons));
  EXPECT_EQ(x, 321);
  EXPECT_EQ(y, 123);
}

// While a stroke is drawn the touchpad's motion still reaches the X server (touchpads are never
// grabbed); the freeze puts the pointer back after each move, and lets it go afterwards.
TEST_F(X11PointerTest, AFrozenPointerIsPutBackAfterEveryMoveUntilUnfrozen) {
  pointer->warpPointer(ScreenPoint{400, 300});
  CursorFreeze freeze(*pointer);
  freeze.freeze(ScreenPoint{400, 300});
  for (int step = 0; step < 8; ++step) {
    XTestFakeRelativeMotionEvent(display, 12, 7, CurrentTime);
    settle();
    EXPECT_EQ(pointerPosition(), (ScreenPoint{400, 300})) << "after step " << step;
  }
  freeze.unfreeze();
  XTestFakeRelativeMotionEvent(display, 12, 7, CurrentTime);
  settle();
  EXPECT_EQ(pointerPosition(), (ScreenPoint{412, 307}));
}

}  // namespace
}  // namespace quintrel
