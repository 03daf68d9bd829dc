#include "backends/x11/X11WindowProperties.h"

#include <gtest/gtest.h>

namespace quintrel {
namespace {

using namespace std::string_literals;

TEST(X11WindowPropertiesTest, WindowClassReadsBothNamesAndRefusesValuesWithoutAClass) {
  const auto xterm = parseWindowClass("xterm\0XTerm\0"s);
  ASSERT_TRUE(xterm);
  EXPECT_EQ(xterm->instance, "xterm");
  EXPECT_EQ(xterm->className, "XTerm");
  const auto unterminated = parseWindowClass("gedit\0org.gnome.gedit"s);
  ASSERT_TRUE(unterminated);
  EXPECT_EQ(unterminated->className, "org.gnome.gedit");
  for (const std::string& bad : {""s, "xterm"s, "xterm\0"s, "xterm\0\0"s}) EXPECT_FALSE(parseWindowClass(bad)) << bad;
}

TEST(X11WindowPropertiesTest, FrameExtentsGrowTheClientAndMalformedOnesAreIgnored) {
  const Rect client(100, 80, 640, 480);
  EXPECT_EQ(frameWithExtents(client, {2, 2, 30, 4}), Rect(98, 50, 644, 514));
  EXPECT_EQ(frameWithExtents(client, {}), client);
  EXPECT_EQ(frameWithExtents(client, {2, 2, 30}), client);
  EXPECT_EQ(frameWithExtents(client, {2, -2, 30, 4}), client);
}

TEST(X11WindowPropertiesTest, StackingIsTurnedFrontMostFirstAndIdentifiersPreferTheDesktopEntry) {
  EXPECT_EQ(frontMostFirst({1, 2, 3}), (std::vector<unsigned long>{3, 2, 1}));
  const X11WindowClass terminal{"gnome-terminal-server", "Gnome-terminal"};
  EXPECT_EQ(applicationIdentifier("org.gnome.Terminal", terminal), "org.gnome.Terminal");
  EXPECT_EQ(applicationIdentifier(std::nullopt, terminal), "Gnome-terminal");
  EXPECT_EQ(applicationIdentifier(""s, terminal), "Gnome-terminal");
  EXPECT_FALSE(applicationIdentifier(std::nullopt, std::nullopt));
}

TEST(X11WindowPropertiesTest, ModifierStateBecomesEventFlagsAndButtonsAndNumLockAreLeftOut) {
  // Shift 1, Lock 2, Control 4, Mod1 8, Mod2 (Num Lock) 16, Mod4 64, Button1 256.
  EXPECT_EQ(eventFlagsFromXState(0), 0u);
  EXPECT_EQ(eventFlagsFromXState(1 | 4), EventFlag::shift | EventFlag::control);
  EXPECT_EQ(eventFlagsFromXState(8 | 64 | 2), EventFlag::option | EventFlag::command | EventFlag::capsLock);
  EXPECT_EQ(eventFlagsFromXState(16 | 256), 0u);
}

}  // namespace
}  // namespace quintrel
