#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quintrel {

class Menu;

// One entry of a menu, as the toolkit shows it: title, check state, visibility and what
// choosing it does. A plain model; the toolkit renders it and calls activate().
class MenuItem {
 public:
  using Handler = std::function<void(MenuItem& sender)>;

  MenuItem() = default;
  MenuItem(std::string title, std::string action, Handler handler = {})
      : title(std::move(title)), action(std::move(action)), handler(std::move(handler)) {}

  static std::shared_ptr<MenuItem> separatorItem() {
    auto item = std::make_shared<MenuItem>();
    item->separator = true;
    return item;
  }

  // What the user chose it for; runs the handler with this item as the sender.
  void activate() {
    if (handler) handler(*this);
  }

  std::string title;
  // The action's name ("openPreferences:"), so items can be found by what they do.
  std::string action;
  Handler handler;
  bool on = false;  // the check mark
  bool hidden = false;
  bool enabled = true;
  bool separator = false;
  std::shared_ptr<Menu> submenu;
};

}  // namespace quintrel
