/*
 * Appends items to a menu and finds them again by action or title through one shared depth-first
 * search, returning the stored item itself, so a change made through the result shows in the menu.
 */
#include "app/Menu.h"

namespace quintrel {

std::shared_ptr<MenuItem> Menu::addItem(std::string itemTitle, std::string itemAction,
                                        MenuItem::Handler handler) {
  auto item = std::make_shared<MenuItem>(std::move(itemTitle), std::move(itemAction),
                                         std::move(handler));
  items.push_back(item);
  return item;
}

namespace {

// Tests each item before its submenu, so a match inside an earlier submenu wins over a later item
// at this level. Submenus must not form a loop, or the recursion would not end.
template <typename Match>
std::shared_ptr<MenuItem> findItem(const Menu& menu, const Match& match) {
  for (const auto& item : menu.items) {
    if (match(*item)) return item;
    if (item->submenu) {
      if (auto found = findItem(*item->submenu, match)) return found;
    }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<MenuItem> Menu::itemWithAction(std::string_view itemAction) const {
  return findItem(*this, [&](const MenuItem& item) { return item.action == itemAction; });
}

std::shared_ptr<MenuItem> Menu::itemWithTitle(std::string_view itemTitle) const {
  return findItem(*this, [&](const MenuItem& item) { return item.title == itemTitle; });
}

}  // namespace quintrel
