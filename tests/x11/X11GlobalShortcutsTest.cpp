// Global shortcuts as key grabs on a real X server (Xvfb), pressed through XTest.
#include <gtest/gtest.h>
#include <poll.h>

#include <initializer_list>

#include "backends/x11/X11GlobalShortcuts.h"
#include "base/Runtime.h"
#include "support/XvfbServer.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace quintrel {
namespace {

TEST(X11KeyCombination, ReadsTheRecordersTextAndNamesWhatItCannotRead) {
  struct Case {
    const char* text;
    unsigned long keysym;
    unsigned int modifiers;
  };
  // A letter is given as its lower-case keysym, with no Shift implied. In "Ctrl++" the first plus
  // separates and the second is the key itself, and a key alone has a modifier mask of 0.
  for (const Case& c : {Case{"Ctrl+Alt+S", XK_s, ControlMask | Mod1Mask}, Case{"Meta+F5", XK_F5, Mod4Mask},
                        Case{"Shift+Space", XK_space, ShiftMask}, Case{"Ctrl++", XK_plus, ControlMask},
                        Case{"PgUp", XK_Prior, 0u}, Case{"Alt+/", XK_slash, Mod1Mask}}) {
    std::string error;
    const auto keys = X11KeyCombination::parse(c.text, error);
    ASSERT_TRUE(keys) << c.text << ": " << error;
    EXPECT_EQ(keys->keysym, c.keysym) << c.text;
    EXPECT_EQ(keys->modifiers, c.modifiers) << c.text;
  }
  // A refusal has to name the part that could not be read, whether modifier or key; empty text is
  // reported as having no key.
  for (const auto& [text, named] : {std::pair{"Hyper+S", "Hyper"}, std::pair{"Ctrl+Nonsense", "Nonsense"},
                                    std::pair{"", "no key"}}) {
    std::string error;
    EXPECT_FALSE(X11KeyCombination::parse(text, error)) << text;
    EXPECT_NE(error.find(named), std::string::npos) << error;
  }
}

// Uses two connections to one server: the shortcuts listen on theirs, while the keyboard
// connection plays the user through XTest. The server and the runtime are declared before the
// shortcuts, which use both, and so outlive them. The handler is registered once in SetUp under
// the name that the tests then give keys to.
struct X11GlobalShortcutsTest : ::testing::Test {
  void SetUp() override {
    if (server.name().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    std::string error;
    shortcuts = X11GlobalShortcuts::open(server.name(), runtime.mainQueue(), error);
    ASSERT_TRUE(shortcuts) << error;
    keyboard = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(keyboard);
    shortcuts->onKeyUp("toggleSeek", [this] { ++fired; });
  }
  void TearDown() override {
    if (keyboard) XCloseDisplay(keyboard);
  }

  // Presses the keys in order, then lets them go in the order given.
  void type(std::initializer_list<KeySym> down, std::initializer_list<KeySym> up) {
    // XTest takes keycodes, so each keysym is translated through the server's current keyboard
    // map.
    for (KeySym key : down) XTestFakeKeyEvent(keyboard, XKeysymToKeycode(keyboard, key), True, 0);
    for (KeySym key : up) XTestFakeKeyEvent(keyboard, XKeysymToKeycode(keyboard, key), False, 0);
    // Returns once the server has processed the faked keys, so whatever they trigger is already on
    // its way to the other connection.
    XSync(keyboard, False);
    pollfd fd{shortcuts->connectionNumber(), POLLIN, 0};
    // Goes on until the connection has been quiet for 200 ms, so a test that expects no firing
    // also gives a wrong one time to show. Running the main queue after each dispatch lets queued
    // work finish before the caller checks the count.
    while (poll(&fd, 1, 200) == 1) {
      shortcuts->dispatchEvents();
      runtime.runUntilIdle();
    }
  }

  quintrel::testing::XvfbServer server{"640x480x24"};
  ManualRuntime runtime;
  std::unique_ptr<X11GlobalShortcuts> shortcuts;
  Display* keyboard = nullptr;
  int fired = 0;
};

TEST_F(X11GlobalShortcutsTest, TheShortcutFiresOnceOnItsKeysReleaseWhateverTheLocks) {
  std::string error;
  ASSERT_TRUE(shortcuts->setKeys("toggleSeek", X11KeyCombination{XK_s, ControlMask | Mod1Mask}, error)) << error;

  // When S comes up, Ctrl and Alt are no longer held, so the release must count for the shortcut
  // without its modifiers.
  type({XK_Control_L, XK_Alt_L, XK_s}, {XK_Alt_L, XK_Control_L, XK_s});  // modifiers let go first
  EXPECT_EQ(fired, 1);
  type({XK_Control_L, XK_s}, {XK_s, XK_Control_L});  // not the combination
  EXPECT_EQ(fired, 1);

  // A lock shows up as an extra modifier bit, and an X key grab matches its modifiers exactly, so
  // a grab for Ctrl+Alt alone would miss the next press. The lamp is switched off again afterwards
  // so that the later steps run without it.
  type({XK_Num_Lock}, {XK_Num_Lock});  // the lamp on
  type({XK_Control_L, XK_Alt_L, XK_s}, {XK_s, XK_Alt_L, XK_Control_L});
  EXPECT_EQ(fired, 2) << "Num Lock switched the shortcut off";
  type({XK_Num_Lock}, {XK_Num_Lock});

  shortcuts->setEnabled(false);
  type({XK_Control_L, XK_Alt_L, XK_s}, {XK_s, XK_Alt_L, XK_Control_L});
  EXPECT_EQ(fired, 2);
  // Switching back on is enough: the combination survives the disabled time without another
  // setKeys call.
  shortcuts->setEnabled(true);
  type({XK_Control_L, XK_Alt_L, XK_s}, {XK_s, XK_Alt_L, XK_Control_L});
  EXPECT_EQ(fired, 3);

  // No combination means the name stays registered but no keys fire it.
  ASSERT_TRUE(shortcuts->setKeys("toggleSeek", std::nullopt, error));
  type({XK_Control_L, XK_Alt_L, XK_s}, {XK_s, XK_Alt_L, XK_Control_L});
  EXPECT_EQ(fired, 3);
}

TEST_F(X11GlobalShortcutsTest, KeysAnotherProgramHoldsAreRefusedWithTheReason) {
  // A grab belongs to the connection that made it, so a separate one is needed to stand for
  // another program.
  Display* other = XOpenDisplay(server.name().c_str());
  ASSERT_TRUE(other);
  XGrabKey(other, XKeysymToKeycode(other, XK_k), ControlMask, DefaultRootWindow(other), False, GrabModeAsync,
           GrabModeAsync);
  // Makes sure the server holds this grab before the shortcuts ask for the same keys; requests
  // from two connections could otherwise be handled in either order.
  XSync(other, False);
  std::string error;
  // The server refuses a second client the same key with the same modifiers. The refusal must come
  // back as a result with a reason, and the keys must not fire afterwards.
  EXPECT_FALSE(shortcuts->setKeys("toggleSeek", X11KeyCombination{XK_k, ControlMask}, error));
  EXPECT_NE(error.find("not free"), std::string::npos) << error;
  type({XK_Control_L, XK_k}, {XK_k, XK_Control_L});
  EXPECT_EQ(fired, 0);
  XCloseDisplay(other);  // its grabs go with it: the keys are free now
  EXPECT_TRUE(shortcuts->setKeys("toggleSeek", X11KeyCombination{XK_k, ControlMask}, error)) << error;
  type({XK_Control_L, XK_k}, {XK_k, XK_Control_L});
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace quintrel
