/*
 * Checks that a menu finds an item by its action name inside a submenu, that activating it runs
 * its handler once, and that an unknown action gives null.
 */
#include <gtest/gtest.h>

#include "app/Menu.h"

namespace quintrel {
namespace {

TEST(MenuTest, FindsItemsInSubmenus) {
  Menu menu;
  auto sub = std::make_shared<Menu>("sub", "ViewerMenu");
  int chosen = 0;
  sub->addItem("Deep", "deep:", [&](MenuItem&) { ++chosen; });
  menu.addItem("Top", "top:");
  menu.addItem("Sub", "")->submenu = sub;
  ASSERT_NE(menu.itemWithAction("deep:"), nullptr);
  menu.itemWithAction("deep:")->activate();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(menu.itemWithAction("missing:"), nullptr);
}

}  // namespace
}  // namespace quintrel
