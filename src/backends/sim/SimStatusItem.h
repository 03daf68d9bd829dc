#pragma once

#include <string>
#include <vector>

#include "app/Menu.h"
#include "ports/StatusBar.h"

namespace quintrel {

// A status item that records what was done to it. A click opens the attached menu: the menu
// hears willOpen and counts as opened.
class SimStatusItem : public SystemStatusItem {
 public:
  struct Click {
    bool visible;     // whether the item was showing when clicked
    Menu* menu;       // the menu that opened, if any
  };

  void setMenu(Menu* menu) override { menu_ = menu; }
  bool hasButton() const override { return hasButton_; }
  void setButtonImage(const std::string& name) override { images_.push_back(name); }
  void setVisible(bool visible) override {
    visible_ = visible;
    visibility_.push_back(visible);
  }
  bool isVisible() const override { return visible_; }
  void setRemovalAllowed(bool allowed) override { removalAllowed_ = allowed; }
  void performClick() override {
    clicks_.push_back({visible_, menu_});
    if (menu_) menu_->willOpen();
  }

  void setHasButton(bool hasButton) { hasButton_ = hasButton; }
  Menu* menu() const { return menu_; }
  const std::vector<std::string>& images() const { return images_; }
  // Every visibility set, in order.
  const std::vector<bool>& visibility() const { return visibility_; }
  const std::vector<Click>& clicks() const { return clicks_; }
  bool removalAllowed() const { return removalAllowed_; }

 private:
  Menu* menu_ = nullptr;
  bool hasButton_ = true;
  bool visible_ = true;
  bool removalAllowed_ = false;
  std::vector<std::string> images_;
  std::vector<bool> visibility_;
  std::vector<Click> clicks_;
};

}  // namespace quintrel
