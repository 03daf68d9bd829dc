// Screens and capture against a real X server (Xvfb).
#include <gtest/gtest.h>

#include "backends/x11/X11DisplayCapture.h"
#include "backends/x11/X11Screens.h"
#include "support/XvfbServer.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quintrel {
namespace {

// Each test gets its own server. It is declared first, so it starts before the objects that
// connect to it and stops after they are gone; the raw display is closed earlier still, in
// TearDown. The capture is given the screens by reference and is therefore declared after them.
struct X11CaptureTest : ::testing::Test {
  void SetUp() override {
    // An empty name means no server is running. The skip leaves SetUp at once, and TearDown still
    // runs, which is why display starts as null and is tested there.
    if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    std::string error;
    screens = X11Screens::open(server.name(), error);
    ASSERT_TRUE(screens) << error;
    capture = X11DisplayCapture::open(server.name(), *screens, error);
    ASSERT_TRUE(capture) << error;
    display = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(display);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }

  // An undecorated window of one colour at a root position, shown and drawn before returning.
  void paint(int x, int y, int width, int height, unsigned long rgb) {
    XSetWindowAttributes attributes{};
    // Keeps a window manager from moving or framing the window, so the root position asked for is
    // the one it gets.
    attributes.override_redirect = True;
    attributes.background_pixel = rgb;
    // Has to be selected before the window is mapped: without it no Expose event would come and
    // the wait below would never end.
    attributes.event_mask = ExposureMask;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapWindow(display, window);
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);  // mapped and its background drawn
    XSync(display, False);
  }

  quintrel::testing::XvfbServer server{"1280x800x24"};
  std::unique_ptr<X11Screens> screens;
  std::unique_ptr<X11DisplayCapture> capture;
  Display* display = nullptr;
};

TEST_F(X11CaptureTest, TheWholeDisplayIsOneScreenAtTheOrigin) {
  const std::vector<Screen> all = screens->screens();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].frame, Rect(0, 0, 1280, 800));
  EXPECT_EQ(screens->mainScreen(), all[0]);
  const auto picture = capture->captureDisplay(all[0].displayNumber());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 1280);
  EXPECT_EQ(picture->height(), 800);
  // The number after the only screen's names no display, so there is no picture.
  EXPECT_FALSE(capture->captureDisplay(all[0].displayNumber() + 1));
}

TEST_F(X11CaptureTest, ARectangleIsCutFromTheRootThroughSharedMemoryAndWithout) {
  paint(100, 50, 64, 32, 0xFF2010);
  const std::uint32_t number = screens->screens().at(0).displayNumber();
  // Shared memory goes first because the test turns it off for the second round and has no step
  // that turns it on again.
  for (bool shared : {true, false}) {
    if (!shared) capture->disableSharedMemory();
    EXPECT_EQ(capture->usesSharedMemory(), shared);
    // Two pixels more on each side than the window: the border shows the root behind it.
    const auto cut = capture->captureRect(number, Rect(98, 48, 68, 36));
    ASSERT_TRUE(cut) << shared;
    ASSERT_EQ(cut->width(), 68);
    ASSERT_EQ(cut->height(), 36);
    // The window starts at 100 - 98 = 2 and 50 - 48 = 2 in the cut and ends at 2 + 63 = 65 and 2 +
    // 31 = 33, so these are its two opposite corner pixels. The colour 0xFF2010 reads as blue
    // 0x10, green 0x20 and red 0xFF in Bgra order.
    EXPECT_EQ(cut->at(2, 2), (Bgra{0x10, 0x20, 0xFF, 255})) << shared;
    EXPECT_EQ(cut->at(65, 33), (Bgra{0x10, 0x20, 0xFF, 255})) << shared;
    EXPECT_NE(cut->at(0, 0), (Bgra{0x10, 0x20, 0xFF, 255})) << shared;
  }
}

TEST_F(X11CaptureTest, RectanglesAreClippedToTheRootAndEmptyOnesGiveNothing) {
  const std::uint32_t number = screens->screens().at(0).displayNumber();
  const auto corner = capture->captureRect(number, Rect(1270, 790, 50, 50));
  ASSERT_TRUE(corner);
  // Only 1280 - 1270 = 10 columns and 800 - 790 = 10 rows lie on the root, so the 50 x 50 request
  // shrinks to that.
  EXPECT_EQ(corner->width(), 10);
  EXPECT_EQ(corner->height(), 10);
  // Wholly outside the root, zero width and display number 0 each give no picture rather than an
  // empty one.
  EXPECT_FALSE(capture->captureRect(number, Rect(2000, 10, 50, 50)));
  EXPECT_FALSE(capture->captureRect(number, Rect(10, 10, 0, 50)));
  EXPECT_FALSE(capture->captureRect(0, Rect(10, 10, 5, 5)));
}

}  // namespace
}  // namespace quintrel
