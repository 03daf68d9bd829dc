#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ports/StatusBar.h"

namespace quintrel {

class Defaults;
class Menu;
class Scheduler;

// The program's status item: created on the first refresh and kept for the process. Shows
// the product or the Hyper icon as chosen, can be hidden, and can open its menu even while
// hidden. Main thread, except setImage.
class StatusItem {
 public:
  static constexpr const char* kProductImage = "StatusTemplate";
  static constexpr const char* kHyperImage = "HyperStatusTemplate";
  // Between showing a hidden item and clicking it, and between the click and hiding it again.
  static constexpr double kOpenMenuStep = 0.2;

  StatusItem(StatusBar& statusBar, Defaults& defaults, Scheduler& mainQueue);

  // Creates the item when there is none yet, then shows the chosen icon and applies
  // `hideMenuBarIcon`.
  void refresh();
  // Sets the button's image by name; true when there is no item or no button, so nothing
  // was set. From another thread it waits for the main queue.
  bool setImage(const std::string& name);
  // Shows the item, clicks it 200 ms later and hides it again 200 ms after that when it is
  // meant to be hidden.
  void openMenu();
  // The menu the item carries from now on; it must outlive the item or be replaced.
  void setMenu(Menu* menu);

  SystemStatusItem* systemItem() { return item_.get(); }
  Menu* statusMenu() const { return statusMenu_; }

 private:
  void onMain(const std::function<void()>& task);
  void applyVisibility();

  StatusBar& statusBar_;
  Defaults& defaults_;
  Scheduler& mainQueue_;
  std::unique_ptr<SystemStatusItem> item_;
  Menu* statusMenu_ = nullptr;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quintrel
