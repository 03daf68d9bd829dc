/*
 * Presses the bar's search button in a simulated system whose clock the tests advance, and checks
 * whether a press ends as a click reported to the delegate, as a popped-up menu or as nothing. The
 * table test builds a new harness for each case, so no pending timer or recorded call passes from
 * one case to the next. The other tests cover where the menu appears and that the button depends
 * on an image given when the bar is made.
 */
#include "EntryBarTestSupport.h"

namespace quintrel::testing {
namespace {

using ::testing::ElementsAre;

EntryBarMenu menu(std::initializer_list<const char*> titles) {
  EntryBarMenu made;
  for (const char* title : titles) {
    EntryBarMenuItem item;
    item.title = title;
    made.items.push_back(item);
  }
  return made;
}

struct PressCase {
  const char* name;
  bool menu;
  bool longPress;
  bool enabled;
  // Seconds between press and release. With a menu and long press, 0.3 opens the menu and 0.29
  // still clicks.
  double holdFor;
  bool inside;
  std::size_t menus;
  bool action;
};

TEST(EntrySearchButton, APressIsAClickOrOpensTheMenu) {
  const PressCase cases[] = {
      {"held 300 ms opens the menu", true, true, true, 0.3, true, 1, false},
      {"released earlier is a click", true, true, true, 0.29, true, 0, true},
      {"without long press the menu opens at once", true, false, true, 0, true, 1, false},
      {"without a menu a long press is a click", false, true, true, 1, true, 0, true},
      {"released outside does nothing", false, true, true, 0.1, false, 0, false},
      {"a disabled button does nothing", true, true, false, 0.5, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EntryBarHarness h;
    h.make([&](EntryBarOptions& o) {
      o.buttonImage = EntryBarImage{"edit-find", "Search"};
      if (c.menu) o.searchButtonMenu = menu({"Click", "Double click"});
    });
    h.showAndSettle();
    EntrySearchButton* button = h.bar->searchButton();
    ASSERT_NE(button, nullptr);
    button->cell().setLongPress(c.longPress);
    button->setEnabled(c.enabled);

    h.sim.button.press();
    // A menu without long press is left out because it opens at once, with no hold during which
    // the button would be tracked.
    if (c.enabled && !(c.menu && !c.longPress)) {
      EXPECT_TRUE(h.sim.button.isHighlighted());
    }
    h.runtime.advance(Duration(c.holdFor));
    h.sim.button.release(c.inside);
    h.runtime.advance(Duration(1));  // nothing left pending

    EXPECT_EQ(h.sim.button.poppedMenus().size(), c.menus);
    // The whole list is compared, so a click on top of a menu, or a second click, fails too.
    EXPECT_EQ(h.delegate.take(), c.action ? std::vector<std::string>{"searchButtonClicked"}
                                          : std::vector<std::string>{});
    EXPECT_FALSE(h.sim.button.isHighlighted());
  }
}

TEST_F(EntryBarTest, TheMenuPopsUpAtTheButtonsBottomRightCorner) {
  make([](EntryBarOptions& o) {
    o.buttonImage = EntryBarImage{"edit-find", "Search"};
    o.searchButtonMenu = menu({"Click", "Copy"});
  });
  sim.button.setBounds({{0, 0}, {30, 22}});
  sim.button.press(EntryBarMouseButton::right);  // only the left button tracks
  // One second is well past the 0.3 s hold, so a menu started by the right button would have shown
  // up.
  runtime.advance(Duration(1));
  EXPECT_TRUE(sim.button.poppedMenus().empty());
  sim.button.press();
  runtime.advance(Duration(0.3));
  ASSERT_EQ(sim.button.poppedMenus().size(), 1u);
  // The corner is (0 + 30, 0): y grows upwards, so the bottom edge is at 0 and not at 22.
  EXPECT_EQ(sim.button.poppedMenus()[0].at, (EntryBarPoint{30, 0}));
  EXPECT_THAT(sim.button.poppedMenus()[0].titles, ElementsAre("Click", "Copy"));
}

TEST_F(EntryBarTest, TheButtonExistsOnlyWithAnImageAndShowsItsDescription) {
  make();
  EXPECT_EQ(bar->searchButton(), nullptr);
  bar->setButtonImage(EntryBarImage{"x", "X"});  // remembered, nothing to show it on
  EXPECT_EQ(bar->buttonImage(), (EntryBarImage{"x", "X"}));

  // A second harness is needed because the fixture's bar was made without an image and has no
  // button.
  EntryBarHarness h;
  h.make([](EntryBarOptions& o) { o.buttonImage = EntryBarImage{"edit-find", "Search"}; });
  h.bar->setButtonImage(EntryBarImage{"edit-copy", "Copy"});
  EXPECT_EQ(h.sim.button.image(), (EntryBarImage{"edit-copy", "Copy"}));
  EXPECT_EQ(h.sim.button.toolTip(), "Copy");
}

}  // namespace
}  // namespace quintrel::testing
