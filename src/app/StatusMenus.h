#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Menu.h"

namespace quintrel {

// The status item's two menus and the items whose state the application keeps up to date.
// Every item's action goes to one dispatcher with the action's name and the item.
struct StatusMenus {
  using Dispatch = std::function<void(const std::string& action, MenuItem& sender)>;

  static constexpr const char* kViewerMenuIdentifier = "ViewerMenu";
  // The ignore item's title; the application's name replaces the placeholder.
  static constexpr const char* kIgnoreTitle = "Ignore frontmost.app";
  static constexpr const char* kIgnorePlaceholder = "frontmost.app";

  static StatusMenus build(const Dispatch& dispatch);

  std::shared_ptr<Menu> mainStatusMenu;
  std::shared_ptr<Menu> unauthorizedMenu;
  std::shared_ptr<Menu> viewerMenu;
  std::shared_ptr<MenuItem> ignoreMenuItem;
  std::shared_ptr<MenuItem> viewerMenuItem;
  std::shared_ptr<MenuItem> launchLoggerOnStartItem;
  std::shared_ptr<MenuItem> launchViewerOnStartItem;
  std::shared_ptr<MenuItem> logToFileItem;
  std::shared_ptr<MenuItem> logDebugItem;
  std::shared_ptr<MenuItem> delayRelaunchItem;
  std::shared_ptr<MenuItem> synthesizeRemapItem;
};

}  // namespace quintrel
