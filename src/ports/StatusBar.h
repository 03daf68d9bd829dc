#pragma once

#include <memory>
#include <string>

namespace quintrel {

class Menu;

// One item in the system status bar (the tray on Linux): a button with a template image and
// a menu. The toolkit renders the menu model it is given, tells the model when it opens
// (Menu::willOpen) and runs an item's action when the user chooses it. Main thread only.
class SystemStatusItem {
 public:
  virtual ~SystemStatusItem() = default;
  // Null detaches. The menu must outlive the item or be replaced first.
  virtual void setMenu(Menu* menu) = 0;
  // False when the item has no button to carry an image.
  virtual bool hasButton() const = 0;
  virtual void setButtonImage(const std::string& name) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool isVisible() const = 0;
  // Whether the user may take the item out of the bar by dragging it.
  virtual void setRemovalAllowed(bool allowed) = 0;
  // Clicks the button as the user would; the menu opens.
  virtual void performClick() = 0;
};

class StatusBar {
 public:
  virtual ~StatusBar() = default;
  // A new item of variable length.
  virtual std::unique_ptr<SystemStatusItem> makeStatusItem() = 0;
};

}  // namespace quintrel
