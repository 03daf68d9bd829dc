#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/MenuDelegate.h"
#include "app/MenuItem.h"

namespace quintrel {

// A menu as a toolkit-free model: items in order, an identifier for the ones the program
// tells apart ("ViewerMenu"), and a delegate told before each opening.
class Menu {
 public:
  explicit Menu(std::string title = {}, std::string identifier = {})
      : title(std::move(title)), identifier(std::move(identifier)) {}

  std::shared_ptr<MenuItem> addItem(std::string itemTitle, std::string itemAction,
                                    MenuItem::Handler handler = {});
  void addSeparator() { items.push_back(MenuItem::separatorItem()); }

  // The first item with that action, here or in a submenu; null when none has it.
  std::shared_ptr<MenuItem> itemWithAction(std::string_view itemAction) const;
  // The first item with that title, here or in a submenu; null when none has it.
  std::shared_ptr<MenuItem> itemWithTitle(std::string_view itemTitle) const;

  // The toolkit calls this as the menu (or one of its submenus) opens.
  void willOpen() {
    if (delegate) delegate->menuWillOpen(*this);
  }

  std::string title;
  std::string identifier;
  std::vector<std::shared_ptr<MenuItem>> items;
  MenuDelegate* delegate = nullptr;  // not owned
  // Off: items stay enabled as set, whatever their targets would say.
  bool autoenablesItems = true;
};

}  // namespace quintrel
