/*
 * Checks the window's life cycle and its sidebar. The window and the tab controllers come into
 * being on the first show, and later shows reuse them. Selecting a tab moves the tab view, marks
 * one button and sets whether the window can be resized.
 */
#include <gtest/gtest.h>

#include "PreferencesTestSupport.h"

namespace quintrel::testing {
namespace {

TEST(PreferencesWindow, MadeOnFirstShowAndShownAgainAsItWas) {
  PreferencesWorld w;
  EXPECT_FALSE(w.window.isLoaded());
  EXPECT_EQ(w.window.seek(), nullptr);
  auto& window = w.open();
  // Leaves the first tab, so that a second show() resetting the selection would be noticed.
  window.sideBar.tabView.selectItem(2);
  w.window.show();
  ASSERT_EQ(w.windows.preferencesWindows.size(), 1u);
  EXPECT_EQ(window.showCount, 2);
  EXPECT_EQ(window.sideBar.tabView.selectedIndex(), 2);
  EXPECT_NE(w.window.settings(), nullptr);
}

TEST(PreferencesWindow, SidebarSelectsTheTabMarksItsButtonAndSizesTheWindow) {
  PreferencesWorld w;
  auto& s = w.open().sideBar;
  // In tag order: a button's place here is the tag of its tab.
  SimCheckbox* buttons[] = {&s.seekButton, &s.hyperButton, &s.presetsButton, &s.settingsButton};
  // The first tab is showing on load.
  EXPECT_EQ(s.tabView.selectedIndex(), 0);
  EXPECT_TRUE(s.seekButton.isOn());

  struct Case {
    int tag;
    bool resizable;
    float priority;
  };
  // The simulated settings tab has no label: the window is resizable only there.
  for (const Case& c : {Case{3, true, 250}, Case{1, false, 748}, Case{0, false, 748}}) {
    SCOPED_TRACE(c.tag);
    w.window.sideBar()->selectTab(c.tag);
    EXPECT_EQ(s.tabView.selectedIndex(), c.tag);
    EXPECT_EQ(s.window.isResizable(), c.resizable);
    EXPECT_EQ(s.window.heightConstraintPriority(), c.priority);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->isOn(), i == c.tag) << i;
  }
}

}  // namespace
}  // namespace quintrel::testing
