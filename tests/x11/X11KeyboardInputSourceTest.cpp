// The layout selected on a real X server (Xvfb with XKB), set the way desktops set it: setxkbmap
// writes the layout list, and a group switch picks one of it.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <string>

#include "backends/x11/X11KeyboardInputSource.h"
#include "base/Runtime.h"
#include "support/XvfbServer.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace quintrel {
namespace {

struct X11KeyboardInputSourceTest : ::testing::Test {
  void SetUp() override {
    if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    std::string error;
    source = X11KeyboardInputSource::open(server.name(), runtime.mainQueue(), error);
    ASSERT_TRUE(source) << error;
    source->setChangeHandler([this] { ++told; });
    display = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(display);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }

  // Waits until the source has heard a change, then hands it on; false after ten seconds.
  bool changeArrives() {
    const int before = told;
    for (int i = 0; i < 100 && told == before; ++i) {
      pollfd fd{source->connectionNumber(), POLLIN, 0};
      if (poll(&fd, 1, 100) == 1) source->dispatchEvents();
      runtime.runUntilIdle();
    }
    return told > before;
  }
  void setLayouts(const std::string& arguments) {
    const std::string command = "setxkbmap -display " + server.name() + " " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  quintrel::testing::XvfbServer server{"640x480x24"};
  ManualRuntime runtime;
  std::unique_ptr<X11KeyboardInputSource> source;
  Display* display = nullptr;
  int told = 0;
};

TEST_F(X11KeyboardInputSourceTest, FollowsTheLayoutListAndTheGroup) {
  EXPECT_EQ(source->selectedInputSourceId(), "com.apple.keylayout.US");  // the server's default
  setLayouts("-layout us -variant colemak");
  ASSERT_TRUE(changeArrives()) << "no change after setxkbmap";
  EXPECT_EQ(source->selectedInputSourceId(), "com.apple.keylayout.Colemak");

  setLayouts("-layout us,us -variant ,dvorak");
  ASSERT_TRUE(changeArrives());
  EXPECT_EQ(source->selectedInputSourceId(), "com.apple.keylayout.US");

  XkbLockGroup(display, XkbUseCoreKbd, 1);
  XSync(display, False);
  ASSERT_TRUE(changeArrives()) << "no change after the group switch";
  EXPECT_EQ(source->selectedInputSourceId(), "com.apple.keylayout.Dvorak");
}

}  // namespace
}  // namespace quintrel
